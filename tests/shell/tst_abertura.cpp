#include "Ambiente.h"
#include "Filho.h"

#include "platform/ArquivoDuravel.h"
#include "platform/Banco.h"
#include "platform/Formularios.h"
#include "platform/InstanciaUnica.h"
#include "platform/Pastas.h"
#include "shell/Geral.h"
#include "shell/frmAbertura.h"
#include "shell/frmPrincipalValidacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <memory>
#include <optional>
#include <sys/stat.h>

Q_DECLARE_METATYPE(ValoresLocale)

namespace {

ValoresLocale brasil()
{
    return ValoresLocale{QStringLiteral("/"), QStringLiteral("dd/MM/yyyy"), QStringLiteral("2"), QStringLiteral(","),
                         QStringLiteral("."), QStringLiteral("3;0"), QStringLiteral("d' de 'MMMM' de 'yyyy")};
}

// The splash as the program starts it: first in the list of loaded windows.
frmAbertura* novaAbertura()
{
    auto* a = new frmAbertura;
    Formularios::adicionar(a);
    return a;
}

// The program's first start with XDG_DATA_HOME at `xdg`, run in a child as
// main runs it: the default folders, the splash, the register. The child
// ends at once, as a kill ends it, right before its file-layer step number
// `parar` (from 1; 0 stops nowhere). The answer: empty when it was stopped,
// else the number of steps it took, how the start ended and the steps' kinds.
QStringList primeiroInicio(Ambiente& amb, const QString& xdg, int parar)
{
    const QByteArray resposta = emFilho([&](int saida) {
        int passos = 0;
        QStringList tipos;
        duravel::Observando o([&passos, &tipos, parar](const duravel::Passo& p) {
            if (++passos == parar)
                ::_exit(0);
            tipos << p.tipo;
            return 0;
        });
        qputenv("XDG_DATA_HOME", QFile::encodeName(xdg));
        Pastas p;
        QString fim;
        if (pastasPadrao(p, fim)) {
            definirPastas(Pastas{amb.programa(), p.dados});
            if (!novaAbertura()->Form_Load(brasil()))
                fim = amb.dialogos.ultimo();
            else if (criaRegistroSeAusente(fim))
                fim = QStringLiteral("início aceito");
        }
        escreverTudo(saida, (QString::number(passos) + u'\n' + fim + u'\n' + tipos.join(u',')).toUtf8());
    });
    return resposta.isEmpty() ? QStringList() : QString::fromUtf8(resposta).split(u'\n');
}

} // namespace

class TstAbertura : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void portao_data();
    void portao();
    void locaisReais_data();
    void locaisReais();
    void segundaInstanciaRecusada();
    void pastaDeDadosRecusada_data();
    void pastaDeDadosRecusada();
    void principalSoAposOTique();
    void registroIlegivelEncerra();
    void registroSemPastaDeDados();
    void inicioRemoveRascunhos();
    void primeiroInicioInterrompido();
};

void TstAbertura::portao_data()
{
    QTest::addColumn<ValoresLocale>("valores");
    QTest::addColumn<QString>("mensagem");  // empty: the gate passes

    auto com = [](auto campo, const QString& valor) {
        ValoresLocale v = brasil();
        v.*campo = valor;
        return v;
    };
    QTest::newRow("pt_BR") << brasil() << QString();
    QTest::newRow("agrupamento 3;0 com data curta maiúscula")
        << com(&ValoresLocale::dataCurta, QStringLiteral("DD/MM/YYYY")) << QString();
    QTest::newRow("agrupamento 3;2;0") << com(&ValoresLocale::agrupamento, QStringLiteral("3;2;0")) << MsgConfigNumero;
    QTest::newRow("agrupamento 0;0") << com(&ValoresLocale::agrupamento, QStringLiteral("0;0")) << MsgConfigNumero;
    QTest::newRow("agrupamento curto") << com(&ValoresLocale::agrupamento, QStringLiteral("3")) << MsgConfigNumero;
    QTest::newRow("milhar vírgula") << com(&ValoresLocale::separadorMilhar, QStringLiteral(",")) << MsgConfigNumero;
    QTest::newRow("três decimais") << com(&ValoresLocale::digitosDecimais, QStringLiteral("3")) << MsgConfigNumero;
    QTest::newRow("valores vazios") << ValoresLocale{} << MsgConfigNumero;
    // A "." decimal fails the number test before the (also failing) date tests.
    QTest::newRow("decimal ponto, datas americanas")
        << ValoresLocale{QStringLiteral("/"), QStringLiteral("M/d/yy"), QStringLiteral("2"), QStringLiteral("."),
                         QStringLiteral(","), QStringLiteral("3;0"), QStringLiteral("MMMM d, yyyy")}
        << MsgConfigNumero;
    QTest::newRow("d/M/yyyy") << com(&ValoresLocale::dataCurta, QStringLiteral("d/M/yyyy")) << MsgConfigDataCurta;
    QTest::newRow("dd/MM/yy") << com(&ValoresLocale::dataCurta, QStringLiteral("dd/MM/yy")) << MsgConfigDataCurta;
    {
        ValoresLocale v = com(&ValoresLocale::dataCurta, QStringLiteral("dd-MM-yyyy"));
        v.separadorData = QStringLiteral("-");
        QTest::newRow("dd-MM-yyyy") << v << MsgConfigDataCurta;
    }
    QTest::newRow("separador de data errado") << com(&ValoresLocale::separadorData, QStringLiteral("-"))
                                              << MsgConfigDataCurta;
    {
        ValoresLocale v = com(&ValoresLocale::dataCurta, QStringLiteral("d/M/yyyy"));
        v.dataLonga = QStringLiteral("MMMM d, yyyy");
        QTest::newRow("datas curta e longa erradas") << v << MsgConfigDataCurta;
    }
    QTest::newRow("longa com dia da semana")
        << com(&ValoresLocale::dataLonga, QStringLiteral("dddd, d' de 'MMMM' de 'yyyy")) << MsgConfigDataLonga;
    QTest::newRow("longa dd'") << com(&ValoresLocale::dataLonga, QStringLiteral("dd' de 'MMMM' de 'yyyy"))
                               << MsgConfigDataLonga;
    QTest::newRow("longa d'") << com(&ValoresLocale::dataLonga, QStringLiteral("d'/'M")) << QString();
}

void TstAbertura::portao()
{
    QFETCH(ValoresLocale, valores);
    QFETCH(QString, mensagem);

    QString obtida = QStringLiteral("não alterada");
    QCOMPARE(testaConfiguracaoRegional(valores, obtida), mensagem.isEmpty());
    QCOMPARE(obtida, mensagem);

    // Through the splash: only the first failure shows, critical, with the
    // default title; nothing else is opened.
    Ambiente amb;
    frmAbertura* a = novaAbertura();
    QCOMPARE(a->Form_Load(valores), mensagem.isEmpty());
    if (mensagem.isEmpty()) {
        QVERIFY(amb.dialogos.mensagens.isEmpty());
        QVERIFY(a->Timer1->isActive());
        QCOMPARE(a->Timer1->interval(), 1000);
    } else {
        QCOMPARE(amb.dialogos.mensagens.size(), 1);
        const dlg::Mensagem& m = amb.dialogos.mensagens.first();
        QCOMPARE(m.texto, mensagem);
        QCOMPARE(m.icone, dlg::Icone::Critico);
        QCOMPARE(m.botoes, dlg::Botoes::Ok);
        QCOMPARE(m.titulo, dlg::TituloPadrao);
        QVERIFY(!a->Timer1->isActive());
    }
    QCOMPARE(Formularios::quantidade(), 1);
    QVERIFY(!frmPrincipalValidacao::instancia());
    QVERIFY(!geral().gConn);
}

void TstAbertura::locaisReais_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("pt_BR") << "pt_BR" << QString();
    QTest::newRow("C") << "C" << MsgConfigNumero;
    QTest::newRow("en_US") << "en_US" << MsgConfigNumero;
    QTest::newRow("pt_PT") << "pt_PT" << MsgConfigNumero;
    QTest::newRow("de_DE") << "de_DE" << MsgConfigDataCurta;
}

void TstAbertura::locaisReais()
{
    QFETCH(QString, local);
    QFETCH(QString, mensagem);
    QString obtida;
    QCOMPARE(testaConfiguracaoRegional(lerValoresLocale(QLocale(local)), obtida), mensagem.isEmpty());
    QCOMPARE(obtida, mensagem);
}

void TstAbertura::segundaInstanciaRecusada()
{
    Ambiente amb;
    {
        InstanciaUnica primeira(amb.dados());
        QVERIFY(primeira.adquirir());
        frmAbertura* a = novaAbertura();
        // Refused before the regional settings are read.
        ValoresLocale errados = brasil();
        errados.separadorDecimal = QStringLiteral(".");
        QVERIFY(!a->Form_Load(errados));
        QCOMPARE(amb.dialogos.mensagens.size(), 1);
        const dlg::Mensagem& m = amb.dialogos.mensagens.first();
        QCOMPARE(m.texto, QStringLiteral("Já existe uma sessão aberta para o aplicativo. "));
        QCOMPARE(m.icone, dlg::Icone::Informacao);
        QCOMPARE(m.titulo, QStringLiteral("Tobri Contábeis."));
        QVERIFY(!a->Timer1->isActive());
        QVERIFY(!geral().gConn);
        Formularios::descarregar(a);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The running copy still holds its lock.
        QVERIFY(primeira.adquirida());
        InstanciaUnica outra(amb.dados());
        QVERIFY(!outra.adquirir());
    }
    // Once the first copy has ended, a new start passes.
    amb.dialogos.limpar();
    frmAbertura* b = novaAbertura();
    QVERIFY(b->Form_Load(brasil()));
    QVERIFY(amb.dialogos.mensagens.isEmpty());
}

void TstAbertura::pastaDeDadosRecusada_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("razao");   // empty: a running copy holds the lock
    QTest::newRow("outra sessão em andamento") << "sessao" << "";
    QTest::newRow("caminho através de um arquivo") << "arquivo" << "Não é um diretório";
    QTest::newRow("pasta no nome da trava") << "pasta" << "É um diretório";
    QTest::newRow("link no nome da trava") << "link" << "É um link simbólico";
    QTest::newRow("FIFO no nome da trava") << "fifo" << "É um pipe nomeado";
    QTest::newRow("pasta acima sem permissão") << "permissao" << "Permissão negada";
    QTest::newRow("disco somente para leitura") << "somenteLeitura" << "Sistema de arquivos somente para leitura";
    QTest::newRow("disco cheio") << "cheio" << "Não há espaço disponível no dispositivo";
}

namespace {

// The start-up as another user sees it: in a child that, under root, has
// become nobody, the default folders with XDG_DATA_HOME = `xdg` and the
// splash's load on `dados`. One line each: the refusal of the default
// folders, then every message the splash showed.
QStringList inicioSemPrivilegios(Ambiente& amb, const QString& xdg, const QString& dados)
{
    const SemPrivilegios usuario;
    const QByteArray resposta = emFilho([&](int saida) {
        if (!usuario.assumir()) {
            escreverTudo(saida, "não foi possível assumir o usuário nobody");
            return;
        }
        qputenv("XDG_DATA_HOME", QFile::encodeName(xdg));
        Pastas p;
        QString recusa;
        const bool aceitas = pastasPadrao(p, recusa);
        QStringList linhas{aceitas ? QStringLiteral("pastas aceitas: ") + p.dados : recusa};
        definirPastas(Pastas{amb.programa(), dados});
        frmAbertura* a = novaAbertura();
        if (a->Form_Load(brasil()))
            linhas << QStringLiteral("início aceito");
        for (const dlg::Mensagem& m : std::as_const(amb.dialogos.mensagens))
            linhas << m.texto;
        escreverTudo(saida, linhas.join(u'\n').toUtf8());
    });
    return QString::fromUtf8(resposta).split(u'\n');
}

} // namespace

// Only a running copy is "another session": a data folder that cannot be
// used is named with the item that stopped it (the folder that could not be
// made, or what stands at the lock's name) and the reason, and the start
// ends either way. Nothing is made or followed there.
void TstAbertura::pastaDeDadosRecusada()
{
    QFETCH(QString, caso);
    QFETCH(QString, razao);
    Ambiente amb;
    QString dados = amb.dados();
    QString item;   // named in the refusal
    const QString trava = caminhoEm(dados, QStringLiteral("tobri.lock"));
    const QString alvo = caminhoEm(amb.programa(), QStringLiteral("alvo.lock"));   // a link's target
    QTemporaryDir raiz;   // where another user can reach
    const QString alheia = caminhoEm(raiz.path(), QStringLiteral("alheia"));
    std::optional<duravel::Observando> observador;
    QStringList passos;
    auto outra = std::make_unique<InstanciaUnica>(dados);
    if (caso == QLatin1String("sessao")) {
        QVERIFY(outra->adquirir());
    } else if (caso == QLatin1String("arquivo")) {
        dados = caminhoEm(amb.escreverArquivo(QStringLiteral("arquivo"), "x\r\n"), QStringLiteral("dados"));
        item = dados;
    } else if (caso == QLatin1String("pasta")) {
        QVERIFY(QDir().mkpath(trava));
        QFile f(caminhoEm(trava, QStringLiteral("guardado.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("guardado") == 8);
        item = trava;
    } else if (caso == QLatin1String("link")) {
        QVERIFY(QFile::link(alvo, trava));
        item = trava;
    } else if (caso == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(trava).constData(), 0600), 0);
        item = trava;
    } else if (caso == QLatin1String("permissao")) {
        // A folder of someone else's: another user (nobody, when the test
        // runs as root) can look in but not write.
        QVERIFY(QFile::setPermissions(raiz.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                       | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                       | QFile::ExeOther));
        QVERIFY(QDir().mkdir(alheia));
        QVERIFY(QFile::setPermissions(alheia, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                                  | QFile::ReadOther | QFile::ExeOther));
        dados = caminhoEm(alheia, QCoreApplication::applicationName());
        item = dados;
    } else {
        // The disk refuses the first folder to make.
        dados = caminhoEm(amb.dados(), QStringLiteral("nova/dados"));
        item = caminhoEm(amb.dados(), QStringLiteral("nova"));
        const int erro = caso == QLatin1String("cheio") ? ENOSPC : EROFS;
        observador.emplace([&passos, erro](const duravel::Passo& p) {
            passos << p.tipo + u' ' + p.caminho;
            return p.tipo == QLatin1String("criarPasta") ? erro : 0;
        });
    }
    QString esperado = QStringLiteral("Já existe uma sessão aberta para o aplicativo. ");
    if (!razao.isEmpty()) {
        esperado = QStringLiteral("A pasta de dados %1 não pode ser usada (%2: %3).").arg(dados, item, razao);
        if (item == trava)
            esperado += QStringLiteral(" Há na pasta um item com esse nome: remova-o ou renomeie-o e tente novamente.");
    }
    if (caso == QLatin1String("permissao")) {
        // The program's start with XDG_DATA_HOME there stops at the default
        // folders; the splash on that folder stops the same way.
        QCOMPARE(inicioSemPrivilegios(amb, alheia, dados), (QStringList{esperado, esperado}));
        QVERIFY(QDir(alheia).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        QVERIFY(QFile::setPermissions(alheia, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    } else {
        definirPastas(Pastas{amb.programa(), dados});
        frmAbertura* a = novaAbertura();
        QVERIFY(!a->Form_Load(brasil()));
        observador.reset();
        QCOMPARE(amb.dialogos.mensagens.size(), 1);
        const dlg::Mensagem& m = amb.dialogos.mensagens.first();
        QCOMPARE(m.texto, esperado);
        if (razao.isEmpty()) {
            QCOMPARE(m.icone, dlg::Icone::Informacao);
            QCOMPARE(m.titulo, QStringLiteral("Tobri Contábeis."));
        } else {
            QCOMPARE(m.icone, dlg::Icone::Critico);
        }
        QVERIFY(!a->Timer1->isActive());
        QVERIFY(!geral().gConn);
        Formularios::descarregar(a);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // What stands at the lock's name is left as it was, and nothing is made
    // through it or where the disk refused.
    if (caso == QLatin1String("pasta")) {
        QCOMPARE(QDir(trava).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("guardado.txt")});
        QFile f(caminhoEm(trava, QStringLiteral("guardado.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("guardado"));
        QVERIFY(QDir(trava).removeRecursively());
    } else if (caso == QLatin1String("link")) {
        QCOMPARE(QFileInfo(trava).symLinkTarget(), alvo);
        QVERIFY(!QFileInfo::exists(alvo));
        QVERIFY(QFile::remove(trava));
    } else if (caso == QLatin1String("fifo")) {
        struct stat st;
        QVERIFY(::lstat(QFile::encodeName(trava).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
        QVERIFY(QFile::remove(trava));
    } else if (caso == QLatin1String("somenteLeitura") || caso == QLatin1String("cheio")) {
        QCOMPARE(passos, QStringList{QStringLiteral("criarPasta ") + item});
        QVERIFY(!QFileInfo::exists(item));
    }

    // Once the cause is gone, the start passes.
    outra.reset();
    definirPastas(Pastas{amb.programa(), amb.dados()});
    amb.dialogos.limpar();
    frmAbertura* b = novaAbertura();
    QVERIFY(b->Form_Load(brasil()));
    QVERIFY(amb.dialogos.mensagens.isEmpty());
}

void TstAbertura::principalSoAposOTique()
{
    Ambiente amb;
    frmAbertura* a = novaAbertura();
    QVERIFY(a->Form_Load(brasil()));
    a->show();
    QVERIFY(a->Timer1->isActive());
    QCOMPARE(a->Timer1->interval(), 1000);
    QCOMPARE(a->Timer1->timerType(), Qt::PreciseTimer);
    const QRect tela = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(a->pos(), QPoint(tela.x() + (tela.width() - a->width()) / 2, tela.y() + (tela.height() - a->height()) / 2));

    QCoreApplication::processEvents();
    QVERIFY(!frmPrincipalValidacao::instancia());
    QCOMPARE(Formularios::quantidade(), 1);
    QVERIFY(!geral().gConn);

    // The tick, as the timer delivers it.
    QVERIFY(QMetaObject::invokeMethod(a->Timer1, "timeout"));
    frmPrincipalValidacao* p = frmPrincipalValidacao::instancia();
    QVERIFY(p);
    QVERIFY(p->isVisible());
    QCOMPARE(p->windowTitle(), QStringLiteral("Tobri - Arquivos Contábeis"));
    QVERIFY(!a->Timer1->isActive());
    QVERIFY(!a->isVisible());
    const QList<QWidget*> carregados = Formularios::carregados();
    QCOMPARE(carregados.size(), 2);
    QCOMPARE(carregados.at(0), a);
    QCOMPARE(carregados.at(1), p);
    QVERIFY(geral().gConn && geral().gConn->aberta());
    QVERIFY(amb.dialogos.mensagens.isEmpty());
}

void TstAbertura::registroIlegivelEncerra()
{
    Ambiente amb;
    QVERIFY(QFile::remove(caminhoRegistro()));
    frmAbertura* a = novaAbertura();
    QVERIFY(a->Form_Load(brasil()));
    a->Timer1_Timer();
    QCOMPARE(amb.dialogos.textos(),
             QStringList{textoErro(db::ErroBanco, TextoErroAbertura + QStringLiteral("\r\nArquivo não encontrado: ")
                                                      + caminhoRegistro())});
    QCOMPARE(amb.dialogos.mensagens.first().icone, dlg::Icone::Nenhum);
    // The main window is not left open, and no register was made by accident.
    QCOMPARE(Formularios::quantidade(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmPrincipalValidacao::instancia());
    QVERIFY(!QFile::exists(caminhoRegistro()));
}

// A register made where the data folder is missing makes the folder first;
// when the disk refuses, the folder it could not make is named, and no
// database is asked for.
void TstAbertura::registroSemPastaDeDados()
{
    Ambiente amb;
    const QString nova = amb.caminhoDados(QStringLiteral("nova"));
    const QString dados = caminhoEm(nova, QStringLiteral("dados"));
    definirPastas(Pastas{amb.programa(), dados});
    QStringList passos;
    QString msg;
    {
        duravel::Observando o([&passos](const duravel::Passo& p) {
            passos << p.tipo + u' ' + p.caminho;
            return p.tipo == QLatin1String("criarPasta") ? EROFS : 0;
        });
        QVERIFY(!criaRegistroSeAusente(msg));
    }
    QCOMPARE(msg, QStringLiteral("cod.erro 70\r\nmsg. Erro: A pasta de dados %1 não pode ser usada (%2: Sistema de "
                                 "arquivos somente para leitura). (criaRegistroSeAusente)")
                      .arg(dados, nova));
    QCOMPARE(passos, QStringList{QStringLiteral("criarPasta ") + nova});
    QVERIFY(!QFileInfo::exists(nova));
    // With the disk writable, the register is made in the new folder.
    QVERIFY2(criaRegistroSeAusente(msg), qPrintable(msg));
    QVERIFY(QFileInfo(caminhoRegistro()).isFile());
    QCOMPARE(QFileInfo(caminhoRegistro()).path(), dados);
}

void TstAbertura::inicioRemoveRascunhos()
{
    Ambiente amb;
    // What kills left: copies and .lay being written, a compaction, a
    // template copy, a register being created, Schema.ini being written.
    const QStringList rascunhos{QStringLiteral("11222333000181-TOBRI-06-2005010120051231.importando"),
                                QStringLiteral("11222333000181-TOBRI-08-2005010120051231.lay.importando"),
                                QStringLiteral("tobriv1Tmp.mdb"),
                                QStringLiteral("TOBRI86112223330001810101200531122005.MDB.copia"),
                                QStringLiteral("tobriv1.mdb.novo"),
                                QStringLiteral("Schema.ini.gravando")};
    // The user's data, and a database's journal that its next opening needs.
    const QStringList dados{QStringLiteral("11222333000181-TOBRI-06-2005010120051231.txt"),
                            QStringLiteral("11222333000181-TOBRI-06-2005010120051231.lay"),
                            QStringLiteral("TOBRI86112223330001810101200531122005.MDB"),
                            QStringLiteral("TOBRI86112223330001810101200531122005.MDB-journal"),
                            QStringLiteral("tobriv1.mdb")};
    for (const QString& f : rascunhos + dados)
        if (f != QLatin1String("tobriv1.mdb"))
            amb.escreverArquivo(f, "x\r\n");
    frmAbertura* a = novaAbertura();
    QVERIFY(a->Form_Load(brasil()));
    for (const QString& f : rascunhos)
        QVERIFY2(!QFile::exists(amb.caminhoDados(f)), qPrintable(f));
    for (const QString& f : dados)
        QVERIFY2(QFile::exists(amb.caminhoDados(f)), qPrintable(f));
}

// A first start stopped before any step of the file layer (the data folder
// made level by level, the register put in place), and the next start
// stopped again at any of its own steps, leave what a later start completes:
// the data folder with a register that opens, and no scratch file.
void TstAbertura::primeiroInicioInterrompido()
{
    Ambiente amb;
    const QString dados = QStringLiteral("nova/xdg/") + QCoreApplication::applicationName();
    QStringList inteiro;
    {
        QTemporaryDir raiz;
        inteiro = primeiroInicio(amb, caminhoEm(raiz.path(), QStringLiteral("nova/xdg")), 0);
    }
    QCOMPARE(inteiro.value(1), QStringLiteral("início aceito"));
    const int passos = inteiro.first().toInt();
    // The steps reach the folders made and the register put in place.
    const QStringList tipos = inteiro.value(2).split(u',');
    QVERIFY2(tipos.contains(QStringLiteral("criarPasta")) && tipos.contains(QStringLiteral("renomear")),
             qPrintable(inteiro.value(2)));
    for (int k = 1; k <= passos; ++k) {
        for (int j = 0;; ++j) {
            const QString caso = QStringLiteral("parado no passo %1, depois no %2").arg(k).arg(j);
            QTemporaryDir raiz;
            const QString xdg = caminhoEm(raiz.path(), QStringLiteral("nova/xdg"));
            QVERIFY2(primeiroInicio(amb, xdg, k).isEmpty(), qPrintable(caso));
            // j = 0: the start after the stop runs whole.
            const QStringList recuperacao = primeiroInicio(amb, xdg, j);
            if (j > 0 && !recuperacao.isEmpty())
                break;   // past the recovery's last step
            const QStringList fim = j == 0 ? recuperacao : primeiroInicio(amb, xdg, 0);
            QVERIFY2(fim.value(1) == QStringLiteral("início aceito"), qPrintable(caso + u' ' + fim.join(u' ')));
            const QDir pasta(caminhoEm(raiz.path(), dados));
            QCOMPARE(pasta.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                     (QStringList{QStringLiteral("tobri.lock"), NomeRegistro}));
            db::Conexao c;
            db::Erro e;
            QVERIFY2(c.abrir(pasta.filePath(NomeRegistro), &e), qPrintable(caso + u' ' + e.descricao));
            QVERIFY2(c.escalar(QStringLiteral("SELECT count(*) FROM tbempresariosImportados"), {}, &e).isValid(),
                     qPrintable(caso + u' ' + e.descricao));
        }
    }
}

QTEST_MAIN(TstAbertura)
#include "tst_abertura.moc"
