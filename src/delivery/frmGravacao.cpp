/*
 * A form for choosing the CNPJ/period of a declaration to record, built on SeletorDeclaracao. On
 * OK it opens the chosen declaration, then checks its imported files with Verifica_Importados.
 * Only when both pass does it unload itself and show frmDestinoArquivo modally.
 */
#include "frmGravacao.h"

#include "motor/Gravacao.h"

#include "platform/Dialogos.h"
#include "shell/Geral.h"
#include "shell/GradeDeclaracoes.h"
#include "shell/HelpContexts.h"

#include <QPushButton>

frmGravacao::frmGravacao(QWidget* parent)
    : SeletorDeclaracao(QStringLiteral("Gravar Arquivo para Entrega à ORV"), ajuda::frmGravacao, parent,
                        QStringLiteral("Selecionar o CNPJ/Período:"), QStringLiteral("cmAjuda"))
{
    setObjectName(QStringLiteral("frmGravacao"));
    connect(cmdOk, &QPushButton::clicked, this, &frmGravacao::cmdOk_Click);
}

void frmGravacao::cmdOk_Click()
{
    // A database that cannot be opened (held by another program, an upgrade
    // that cannot write) refuses as the recording's other refusals do.
    if (!abreDeclaracaoEscolhida(entrega::MsgBancoCorrompido, false, QStringLiteral("\r\n") + entrega::MsgNaoEfetuada))
        return;
    QString mensagem;
    // A false return means the check could not run (reason in gMsg); a non-empty mensagem means it
    // ran and found a condition that blocks recording.
    if (!entrega::Verifica_Importados(mensagem)) {
        dlg::MsgBox(entrega::comNaoEfetuada(geral().gMsg), dlg::Icone::Critico);
        return;
    }
    if (!mensagem.isEmpty()) {
        dlg::MsgBox(mensagem, dlg::Icone::Critico);
        return;
    }
    // This form is unloaded before the destination form is shown.
    Formularios::descarregar(this);
    if (Formulario* f = Formularios::carregar(QStringLiteral("frmDestinoArquivo")))
        Formularios::mostrarModal(f);
}
