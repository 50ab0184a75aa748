/*
 * Supplies what every bench command shares: reading the common declaration options, checking that
 * the program folder and the named paths can be used, scripted dialogs that print to stderr, and a
 * Sessao that sets up and tears down the global working state. A command fills a Declaracao with
 * lerOpcaoComum and checks completa(), then creates a Sessao. Its constructor installs the
 * dialogs, sets the folders, takes the data folder's lock and copies the declaration into geral().
 * recusa() must be checked before any work starts. abrirDeclaracao then works through
 * geral().gConn, and the Sessao destructor closes that connection and removes the dialogs.
 */
#include "Bancada.h"

#include "platform/Banco.h"
#include "platform/NomesNativos.h"
#include "platform/Pastas.h"
#include "shell/Geral.h"
#include "shell/Servicos.h"
#include "shell/frmAbertura.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <sys/resource.h>

#include <cstdio>

namespace bancada {

namespace {
// Only CR LF pairs become " | ", so "linha 1\r\nlinha 2" prints as "linha 1 | linha 2" on one
// stderr line; a lone LF or CR is left in place.
QString umaLinha(QString texto)
{
    return texto.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
}
} // namespace

bool Declaracao::completa() const
{
    // The dates count only when they parsed, since QDate::fromString yields an invalid date on a
    // mismatch, and in must be exactly 68 or 86; a missing value arrives here as an empty string
    // or 0 and fails.
    return !dados.isEmpty() && (in == 68 || in == 86) && !cnpj.isEmpty() && inicio.isValid() && fim.isValid();
}

bool lerOpcaoComum(const QStringList& args, int& i, Declaracao& d)
{
    const QString& a = args.at(i);
    // valor consumes the next argument by advancing i; when the option is the last argument it
    // returns an empty string without moving i, so a trailing "--in" leaves in at 0 through toInt.
    auto valor = [&]() { return i + 1 < args.size() ? args.at(++i) : QString(); };
    auto data = [](const QString& s) { return QDate::fromString(s, QStringLiteral("dd/MM/yyyy")); };
    if (a == QLatin1String("--data"))
        d.dados = valor();
    else if (a == QLatin1String("--in"))
        d.in = valor().toInt();
    else if (a == QLatin1String("--cnpj"))
        d.cnpj = valor();
    else if (a == QLatin1String("--inicio"))
        d.inicio = data(valor());
    else if (a == QLatin1String("--fim"))
        d.fim = data(valor());
    else
        return false;
    return true;
}

bool nomesUtilizaveis(int argc, char** argv, QString& recusa)
{
    if (!nomes::pastaDoProgramaRepresentavel(&recusa))
        return false;
    const QList<QByteArray> comValor{"--data", "--destino", "--in", "--cnpj", "--inicio", "--fim", "--tipo"};
    // Scanning starts at argv[2], so argv[1] is only ever read as the predecessor of argv[2]; each
    // argument is classed by the one before it.
    for (int i = 2; i < argc; ++i) {
        const QByteArray a(argv[i]);
        const QByteArray anterior(argv[i - 1]);
        const bool pasta = anterior == "--data" || anterior == "--destino";
        // A value after --data or --destino is a folder; a word that neither starts with "--" nor
        // follows an option in comValor is an import file; anything else, such as the 68 in "--in
        // 68", is skipped unjudged.
        const bool arquivo = !pasta && !a.startsWith("--") && !comValor.contains(anterior);
        if (!pasta && !arquivo)
            continue;
        if (!nomes::representavel(a)) {
            recusa = nomes::textoRecusa(pasta ? nomes::Tipo::Pasta : nomes::Tipo::Arquivo, a);
            return false;
        }
        QString daAtual;
        // A relative name needs the current folder: an empty result from pastaAtual with a message
        // in daAtual makes that message the refusal, reported at the first relative folder or file
        // name.
        if (!a.startsWith('/') && nomes::pastaAtual(&daAtual).isEmpty() && !daAtual.isEmpty()) {
            recusa = daAtual;
            return false;
        }
    }
    return true;
}

int DialogosRegistrados::mensagem(const dlg::Mensagem& m)
{
    std::fprintf(stderr, "mensagem: %s\n", qPrintable(umaLinha(m.texto)));
    // Yes/no questions are always answered No and every other box OK, so a scripted run never
    // confirms anything.
    return m.botoes == dlg::Botoes::SimNao ? dlg::RespNao : dlg::RespOk;
}

Sessao::Sessao(const Declaracao& d)
{
    // The dialogs go in first, so messages raised by the later steps of the constructor are
    // printed on stderr.
    dlg::definirDialogos(&m_dialogos);
    // The lock creates the data folder, and names the reason when it cannot.
    definirPastas(Pastas{QCoreApplication::applicationDirPath(), QDir(d.dados).absolutePath()});
    m_instancia = std::make_unique<InstanciaUnica>(pastas().dados);
    // The outcome of adquirir is not acted on here; the caller learns it through recusa() and must
    // stop when that is not empty.
    m_instancia->adquirir();
    Geral& g = geral();
    g.gIN = static_cast<qint16>(d.in);
    g.gCNPJ = d.cnpj;
    g.gCNPJNumeros = soDigitos(d.cnpj);
    g.gPeriodoInicial = d.inicio;
    g.gPeriodoFinal = d.fim;
}

QString Sessao::recusa() const
{
    if (m_instancia->adquirida())
        return QString();
    // Empty means the lock is held; otherwise another running copy gives the fixed session
    // message, trimmed, and any other failure gives the lock's own reason.
    return m_instancia->emUso() ? MsgSessaoAberta.trimmed() : m_instancia->motivo();
}

Sessao::~Sessao()
{
    Geral& g = geral();
    // The connection is closed explicitly before the pointer is released, and the dialogs are
    // unregistered only after the connection is gone.
    if (g.gConn)
        g.gConn->fechar();
    g.gConn.reset();
    dlg::definirDialogos(nullptr);
}

bool abrirDeclaracao(QString& msg)
{
    Geral& g = geral();
    if (!criaRegistroSeAusente(msg))
        return false;
    if (!AbreBanco(msg, false, false, g.gErroAbertura))
        return false;
    const QVariantList chave = chaveDeclaracao();
    const QString ins = QStringLiteral("INSERT INTO tbempresariosImportados (INarquivo, CNPJ, periodoinicial, "
                                       "periodofinal, Nome) VALUES (?, ?, ?, ?, ?)");
    // linha is the declaration key followed by the company name, so chaveDeclaracao() must supply
    // the four values for INarquivo, CNPJ, periodoinicial and periodofinal in that order.
    const QVariantList linha = chave + QVariantList{QStringLiteral("Empresa de Teste")};
    db::Erro e;
    const QVariant n = g.gConn->escalar(QStringLiteral("SELECT count(*) FROM tbempresariosImportados") + filtroDeclaracao(),
                                        chave, &e);
    // The insert runs only when the count is 0, so a second run adds no duplicate row; a failed
    // count and a failed insert both report through textoErro(e).
    if (!e.ok() || (n.toInt() == 0 && !g.gConn->executar(ins, linha, &e))) {
        msg = textoErro(e);
        return false;
    }
    g.gConn->fechar();
    // Only a missing database is made from the template: one that exists
    // holds the other types' imports.
    const bool nova = !QFileInfo::exists(caminhoBancoDeclaracao());
    if (!AbreBanco(msg, true, nova, g.gErroAbertura))
        return false;
    // A database just made from the template also gets the same declaration row in its own
    // tbempresariosImportados; an existing one is left untouched.
    if (nova && !g.gConn->executar(ins, linha, &e)) {
        msg = textoErro(e);
        return false;
    }
    return true;
}

int falha(const QString& texto)
{
    std::fprintf(stderr, "tobri-bench: %s\n", qPrintable(umaLinha(texto)));
    return 1;
}

QString situacaoJson()
{
    const Geral& g = geral();
    db::Conexao c;
    // A connection of its own lets the status be read even when gConn has been closed; the file
    // test comes first, so nothing is opened when the database is absent.
    if (!QFileInfo(caminhoBancoDeclaracao()).isFile() || !c.abrir(caminhoBancoDeclaracao()))
        return QStringLiteral("null");
    const QVariant s = c.escalar(
        QStringLiteral("SELECT Situacao FROM tbImportados") + filtroDeclaracao() + QStringLiteral(" AND Tipo = ?"),
        chaveDeclaracao() << g.gTipoArquivo);
    // An invalid or NULL result gives the JSON literal null, otherwise the integer as text, e.g. 3
    // gives "3".
    return s.isValid() && !s.isNull() ? QString::number(s.toInt()) : QStringLiteral("null");
}

long picoKb()
{
    // The structure starts zeroed and the result of getrusage is not checked, so a failed call
    // reports 0.
    struct rusage uso {};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

} // namespace bancada
