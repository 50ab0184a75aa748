// The validation run end to end: Schema.ini and the reload through the text
// driver, the picker's refusals, and runs over imported declarations (the
// captions, the statuses after a clean run and after findings, a second run,
// runs that did not complete).
#include "Ambiente.h"
#include "Controles.h"
#include "Declaracoes.h"
#include "OutraConexao.h"

#include "import/motor/Motor.h"
#include "platform/Digesto.h"
#include "platform/Formularios.h"
#include "platform/Pastas.h"
#include "shell/Geral.h"
#include "shell/GradeDeclaracoes.h"
#include "validation/ValidacaoGuardada.h"
#include "validation/motor/Execucao.h"
#include "validation/motor/Recarga.h"
#include "validation/Pendencias.h"
#include "delivery/motor/Gravacao.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <csignal>
#include <functional>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

// Qt Test case: each private slot is a test function run in declaration order, and a slot ending
// in _data supplies the rows for the slot of the same name.
class TstValidacao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void schemaIni_data();
    void schemaIni();
    void decimaisDoValor_data();
    void decimaisDoValor();
    void recargaDeLeiauteAlterado();
    void campoAnexadoComNomePadrao_data();
    void campoAnexadoComNomePadrao();
    void leiauteForaDaSequencia_data();
    void leiauteForaDaSequencia();
    void recargaSemArquivos_data();
    void recargaSemArquivos();
    void recargaComEsquemaIlegivel();
    void seletorRecusa_data();
    void seletorRecusa();
    void execucao_data();
    void execucao();
    void execucaoParada();
    void codigosAlinhados_data();
    void codigosAlinhados();
    void recargaDanificada_data();
    void recargaDanificada();
    void validacaoIncompleta_data();
    void validacaoIncompleta();
    void janelasDoMenuAoFim();
};

namespace {

// The declaration key shared by the helpers: one CNPJ and Jan to Mar 2005. The CNPJ digits and
// both dates as yyyyMMdd reappear in the expected file names, as in
// 11222333000181-TOBRI-06-2005010120050331.txt.
const QString Cnpj = QStringLiteral("11.222.333/0001-81");
const QDate Inicio(2005, 1, 1);
const QDate Fim(2005, 3, 31);

// Class names of the forms shown modally since the last gancho(); one list shared by every test,
// emptied only by gancho.
QStringList mostradas;

void gancho()
{
    mostradas.clear();
    // Every modal show records the form's class name, in order, so a test can tell which
    // confirmation appeared.
    Formularios::definirGanchoModal(
        [](Formulario* f) { mostradas << QString::fromLatin1(f->metaObject()->className()); });
}

// The menu's window run on the first declaration, the database closed as
// the menu leaves it: `run` is the confirmation it shows modally.
void abrirConfirmacao(Formulario*& run)
{
    // gConn is closed and the hook reset before the picker loads, so mostradas holds only what
    // this click shows.
    geral().gConn->fechar();
    gancho();
    Formulario* f = Formularios::carregar(QStringLiteral("frmValidarArquivo"));
    QVERIFY(f);
    auto* grade = f->findChild<GradeDeclaracoes*>(QStringLiteral("TDBabrir"));
    // Selects the first declaration row, then OK: exactly one modal form, the confirmation, must
    // have been shown, and it must still be loaded for the caller to click.
    grade->setCurrentIndex(grade->model()->index(0, 0));
    botao(f, "cmdOk")->click();
    QCOMPARE(mostradas, QStringList{QStringLiteral("frmConfirmaValidar")});
    run = Formularios::obter(QStringLiteral("frmConfirmaValidar"));
    QVERIFY(run);
}

// The .lay of the general entries' working layout, as the import writes it.
QByteArray layDoLeiaute(const motor::Leiaute& l)
{
    // The record length is the last byte any field reaches, positions being 1-based: a field at 30
    // of width 17 ends at 30 + 17 - 1 = 46.
    int tamanho = 0;
    for (const motor::CampoLeiaute& c : l.todos)
        tamanho = std::max(tamanho, c.posicao + c.tamanho - 1);
    return motor::textoLeiaute(l, tamanho);
}

motor::Leiaute leiautePadrao()
{
    Geral& g = geral();
    // gTipoArquivo 6 selects the entries file before the standard layout is copied and read; a
    // failure only warns, returning whatever l holds then.
    g.gTipoArquivo = 6;
    QString msg;
    motor::Leiaute l;
    if (!motor::copiarLeiautePadrao(msg) || !motor::lerLeiaute(l, msg))
        qWarning() << msg;
    return l;
}

QByteArray lerArquivo(const QString& caminho)
{
    QFile f(caminho);
    // A missing file reads as the marker (ausente), so it never compares equal to an expected
    // empty content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(ausente)");
}

void importado(int tipo, int situacao)
{
    // Adds one tbImportados row for the declaration. In these tests 90 is the status a completed
    // import leaves and 777 an import with errors.
    QVERIFY(geral().gConn->executar(
        QStringLiteral("INSERT INTO tbImportados (INarquivo, CNPJ, periodoinicial, periodofinal, Tipo, Situacao) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {geral().gIN, Cnpj, dataIso(Inicio), dataIso(Fim), tipo, situacao}));
}

QStringList linhas(const QString& sql)
{
    // The first column of each row, as text. A statement that fails to run yields no rows, so the
    // caller's comparison shows the difference.
    QStringList r;
    QSqlQuery q(geral().gConn->banco());
    q.exec(sql);
    while (q.next())
        r << q.value(0).toString();
    return r;
}

// Records what the run shows.
class PainelRegistro : public validacao::Painel {
public:
    // titulos keeps every title in order; iniciarBarra resets the count, so barra and maximo
    // describe the last bar started.
    QStringList titulos;
    int barra = 0, maximo = 0;
    void titulo(const QString& t) override { titulos << t; }
    void iniciarBarra(int m) override
    {
        maximo = m;
        barra = 0;
    }
    void avancarBarra(int n) override { barra += n; }
};

// An instruction-68 declaration (Jan to Mar 2005) with its charts and code
// tables and the general entries and balances imported through the engine.
// Entries: (account, amount in cents, D/C) on 15/03/2005; balances: (account,
// debits, credits, closing) for March, opening 0.
// With `direita`, every account code is written right-aligned in its field
// (leading blanks), in the chart, the entries and the balances alike.
QByteArray codigo(const QByteArray& c, bool direita)
{
    // Pads on the left with blanks to 28 bytes: "1.1.01" becomes 22 blanks and the code. A code
    // longer than 28 is kept whole.
    return direita ? c.rightJustified(28) : c;
}

void declaracaoImportada(Ambiente& amb, const QList<std::tuple<QByteArray, int, QByteArray>>& lancamentos,
                         const QList<std::tuple<QByteArray, int, int, int>>& saldos, bool direita = false)
{
    // Builds the declaration, its charts and code tables and their statuses, then imports the
    // entries (file type 6) and the balances (file type 8); each import must finish and leave
    // status 90.
    QVERIFY(criarDeclaracao(68, Cnpj, Inicio, Fim));
    // The chart, type 1, holds the three accounts, padded the same way as the entries and balances
    // when direita is set.
    CONFERE(tabelaImportada(1, {{codigo("1.1.01", direita), ""}, {codigo("1.1.02", direita), ""}, {codigo("1.1.03", direita), ""}}));
    CONFERE(tabelaImportada(3, {{"CC01", ""}}));
    CONFERE(tabelaImportada(4, {{"DP01", ""}}));
    CONFERE(tabelaImportada(5, {{"H01", ""}}));
    CONFERE(importado(1, 90));
    CONFERE(importado(5, 777));   // a code table imported with errors
    QList<Campos> regs;
    // Field 2 takes the account, 3 the amount in cents through valor17 and 4 the D/C indicator.
    for (const auto& [conta, valor, dc] : lancamentos)
        regs << Campos{{2, codigo(conta, direita)}, {3, valor17(QByteArray::number(valor).constData())}, {4, dc}};
    CONFERE(prepararArquivo(amb, 6,
                            {{1, "15032005"}, {2, codigo("1.1.01", direita)}, {3, valor17("0")}, {4, "D"},
                             {6, "000000000001"}, {10, "Pagamento"}},
                            regs, QStringLiteral("lancamentos.txt")));
    motor::Painel painel;
    QCOMPARE(int(motor::executarImportacao(painel)), int(motor::FimImportacao::Concluida));
    QCOMPARE(situacao(6).toInt(), 90);
    regs.clear();
    // Balances write debits, credits and the closing amount into fields 5 to 7, and field 8 takes
    // C for a negative closing and D otherwise: -10000 writes 10000 with C.
    for (const auto& [conta, deb, cred, fin] : saldos)
        regs << Campos{{2, codigo(conta, direita)},
                       {5, valor17(QByteArray::number(deb).constData())},
                       {6, valor17(QByteArray::number(cred).constData())},
                       {7, valor17(QByteArray::number(qAbs(fin)).constData())},
                       {8, fin < 0 ? "C" : "D"}};
    CONFERE(prepararArquivo(amb, 8,
                            {{1, "01032005"}, {2, codigo("1.1.01", direita)}, {3, valor17("0")}, {4, "D"},
                             {5, valor17("0")}, {6, valor17("0")}, {7, valor17("0")}, {8, "D"}},
                            regs, QStringLiteral("saldos.txt")));
    QCOMPARE(int(motor::executarImportacao(painel)), int(motor::FimImportacao::Concluida));
    QCOMPARE(situacao(8).toInt(), 90);
}

// Entries "account cents D/C" and balances "account debits credits closing"
// (cents; a negative closing is a credit balance) as declaracaoImportada takes them.
QList<std::tuple<QByteArray, int, QByteArray>> lancamentosDe(const QStringList& l)
{
    QList<std::tuple<QByteArray, int, QByteArray>> r;
    for (const QString& x : l) {
        // Splits each string at single blanks: "1.1.01 10000 D" gives ("1.1.01", 10000, "D");
        // saldosDe splits the same way into four parts.
        const QStringList p = x.split(u' ');
        r << std::make_tuple(p.at(0).toLatin1(), p.at(1).toInt(), p.at(2).toLatin1());
    }
    return r;
}

QList<std::tuple<QByteArray, int, int, int>> saldosDe(const QStringList& l)
{
    QList<std::tuple<QByteArray, int, int, int>> r;
    for (const QString& x : l) {
        const QStringList p = x.split(u' ');
        r << std::make_tuple(p.at(0).toLatin1(), p.at(1).toInt(), p.at(2).toInt(), p.at(3).toInt());
    }
    return r;
}

// Calls `antesDasSituacoes` once every check has run and committed, before
// the statuses are written.
class PainelAntesDasSituacoes : public PainelRegistro {
public:
    std::function<void()> antesDasSituacoes;
    void avancarBarra(int n) override
    {
        // Counts through the base first, so barra already includes n when compared; with steps of
        // one the callback runs once, at 6 of 7 in a full run.
        PainelRegistro::avancarBarra(n);
        if (barra == maximo - 1 && antesDasSituacoes)
            antesDasSituacoes();
    }
};

// Stops a run dead (SIGKILL) as it reaches check 3.
class PainelMorte : public validacao::Painel {
public:
    void titulo(const QString& t) override
    {
        // SIGKILL cannot be caught, so the process ends at once with nothing flushed or rolled
        // back by the program.
        if (t == validacao::TituloContaGeral)
            ::kill(::getpid(), SIGKILL);
    }
};

// A validation run of the declaration in hand in a child process killed
// after check 2, so the database is left as a kill leaves it; gConn is
// open on it again afterwards.
void validacaoMorta()
{
    Geral& g = geral();
    // The parent closes its connection before forking; the child opens its own with AbreBanco, and
    // the parent opens again only after the child is gone.
    g.gConn->fechar();
    const pid_t filho = ::fork();
    QVERIFY(filho >= 0);
    if (filho == 0) {
        // In the child: if the kill never came, _exit(3) ends it with a plain exit status, which
        // the signal check below refuses.
        PainelMorte painel;
        validacao::Estado estado;
        if (AbreBanco(g.gMsg, true, false, g.gErroAbertura))
            validacao::executarValidacao(painel, estado);
        ::_exit(3);
    }
    int status = 0;
    QCOMPARE(::waitpid(filho, &status, 0), filho);
    // The child must have ended by SIGKILL; the raw status is printed otherwise.
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, qPrintable(QString::number(status)));
    QVERIFY2(AbreBanco(g.gMsg, true, false, g.gErroAbertura), qPrintable(g.gMsg));
}

// Every finding row of the last run, then the statuses.
QStringList resultados()
{
    // Rows are tagged SF, SI, LS, SV and ST with their fields joined by blanks, e.g. "SF 1 03
    // 1.1.01 1000000 900000 -100000"; findings keep insertion order and statuses are ordered by
    // type.
    QStringList r;
    r << linhas(QStringLiteral("SELECT 'SF ' || Tipo || ' ' || Mes || ' ' || Conta || ' ' || SaldoFinal || ' ' || "
                               "Saldofinalcalc || ' ' || Diferenca FROM tbSaldoFinal ORDER BY rowid"));
    r << linhas(QStringLiteral("SELECT 'SI ' || Tipo || ' ' || Mes || ' ' || Conta || ' ' || SaldofinalAnt || ' ' || "
                               "SaldoInicial || ' ' || Diferenca FROM tbSaldoInicial ORDER BY rowid"));
    r << linhas(QStringLiteral("SELECT 'LS ' || IndDC || ' ' || Mes || ' ' || CodConta || ' ' || TotalLancamentos || "
                               "' ' || TotalCredDeb || ' ' || Diferenca FROM tbLancamentoXsaldo ORDER BY rowid"));
    r << linhas(QStringLiteral("SELECT 'SV ' || TipoArquivo || ' ' || TipoValidacao || ' ' || CodigoErro || ' ' || "
                               "RegLidos || ' ' || RegCorretos || ' ' || RegComErro FROM tbSituacaoValidacao "
                               "ORDER BY rowid"));
    r << linhas(QStringLiteral("SELECT 'ST ' || Tipo || ' ' || Situacao FROM tbImportados ORDER BY Tipo"));
    return r;
}


// A declaration of instruction `in` (Jan to Mar 2005) with its charts and
// clean entries and balances imported: every check passes. Before the
// entries' import, the statements `mudancas` run on their working layout
// and the fields `anexados` are appended to it (18 bytes each, after the
// last field, as the layout editor appends them), their bytes added to
// every record.
void declaracaoComLeiaute(Ambiente& amb, int in, const QList<QByteArray>& anexados, const QStringList& mudancas = {})
{
    Geral& g = geral();
    QVERIFY(criarDeclaracao(qint16(in), Cnpj, Inicio, Fim));
    // Instruction 68 imports the chart with an empty second value and tables 3, 4 and 5; any other
    // instruction imports a chart marked A and only table 3.
    const bool in68 = in == 68;
    if (in68) {
        CONFERE(tabelaImportada(1, {{"1.1.01", ""}, {"1.1.02", ""}, {"1.1.03", ""}}));
        CONFERE(tabelaImportada(3, {{"CC01", ""}}));
        CONFERE(tabelaImportada(4, {{"DP01", ""}}));
        CONFERE(tabelaImportada(5, {{"H01", ""}}));
    } else {
        CONFERE(tabelaImportada(1, {{"1.1.01", "A"}, {"1.1.02", "A"}, {"1.1.03", "A"}}));
        CONFERE(tabelaImportada(3, {{"CC01", ""}}));
    }
    // Field ids of the account, value and D/C, the cost centre and the counterpart.
    const int conta = 2, valor = in68 ? 3 : 5, dc = in68 ? 4 : 6;
    // The base record of each instruction, as field id to value; for 86 the cost centre and
    // counterpart come before the amount, which moves the amount and indicator to fields 5 and 6.
    const QMap<int, QByteArray> bom = in68
        ? QMap<int, QByteArray>{{1, "15032005"}, {2, "1.1.01"}, {3, valor17("1")}, {4, "D"}, {6, "000000000001"},
                                {10, "Pagamento"}}
        : QMap<int, QByteArray>{{1, "15032005"}, {2, "1.1.01"}, {3, "CC01"}, {4, "1.1.02"}, {5, valor17("1")},
                                {6, "D"}, {7, "000000000001"}, {9, "Pagamento"}};
    // Four entries that balance: 234400000 cents debited to 1.1.01 and credited to 1.1.02, then
    // 12345 debited to 1.1.03 and credited to 1.1.01; lowercase c and d indicators are among them.
    const QList<Campos> regs{
        {{conta, "1.1.01"}, {valor, valor17("234400000")}, {dc, "D"}},
        {{conta, "1.1.02"}, {valor, valor17("234400000")}, {dc, "c"}},
        {{conta, "1.1.03"}, {valor, valor17("12345")}, {dc, "d"}},
        {{conta, "1.1.01"}, {valor, valor17("12345")}, {dc, "C"}},
    };
    CONFERE(prepararArquivo(amb, 6, bom, regs, QStringLiteral("lancamentos.txt")));
    // The layout statements run once the file is prepared, before any field is appended and before
    // the import.
    for (const QString& m : mudancas)
        QVERIFY2(g.gConn->executar(m), qPrintable(m));
    // Each appended field gets the next codsequ and starts right after the field ending last,
    // max(PosicaoInicial + Tamanho), 18 wide; since each insert reads the maxima again, several
    // fields stack one after another.
    for (const QByteArray& nome : anexados)
        QVERIFY(g.gConn->executar(
            QStringLiteral("INSERT INTO TbleiauteDIG (codsequ, INarquivo, CNPJ, periodoinicial, periodofinal, TipoArquivo, "
                           "NomeCampo, NomeReduzido, PosicaoInicial, Tamanho, Decimais, tipo) SELECT max(codsequ) + 1, "
                           "INarquivo, CNPJ, periodoinicial, periodofinal, TipoArquivo, ?, ?, "
                           "max(PosicaoInicial + Tamanho), 18, 0, 'ASCII' FROM TbleiauteDIG"),
            {QString::fromLatin1(nome), QString::fromLatin1(nome)}));
    if (!anexados.isEmpty()) {
        QByteArray bytes = lerArquivo(g.gArquivoOrigem);
        // The file ends in a newline, so the last split piece is empty; chop(1) then drops each
        // record's CR before the extra bytes are appended.
        QList<QByteArray> registros = bytes.split('\n');
        QCOMPARE(registros.takeLast(), QByteArray());
        bytes.clear();
        for (int i = 0; i < registros.size(); ++i) {
            QByteArray r = registros.at(i);
            r.chop(1);
            // Bytes that read as neither a code nor an amount nor an indicator.
            for (int k = 0; k < anexados.size(); ++k)
                r += ("X" + QByteArray::number(i * 100 + k)).leftJustified(18, 'Z');
            bytes += r + "\r\n";
        }
        amb.escreverArquivo(QStringLiteral("lancamentos.txt"), bytes);
        // The record length grows by 18 per appended field, matching the rewritten file.
        g.gTamanhoARQ = qint16(g.gTamanhoARQ + 18 * anexados.size());
    }
    motor::Painel painel;
    QCOMPARE(int(motor::executarImportacao(painel)), int(motor::FimImportacao::Concluida));
    QCOMPARE(situacao(6).toInt(), 90);
    // Balances matching the entries: 1.1.01 closes at 234400000 − 12345 = 234387655 debit, 1.1.02
    // at 234400000 credit and 1.1.03 at 12345 debit, so every check passes.
    const QList<Campos> saldos{
        {{2, "1.1.01"}, {5, valor17("234400000")}, {6, valor17("12345")}, {7, valor17("234387655")}, {8, "D"}},
        {{2, "1.1.02"}, {5, valor17("0")}, {6, valor17("234400000")}, {7, valor17("234400000")}, {8, "C"}},
        {{2, "1.1.03"}, {5, valor17("12345")}, {6, valor17("0")}, {7, valor17("12345")}, {8, "D"}},
    };
    CONFERE(prepararArquivo(amb, 8,
                            {{1, "01032005"}, {2, "1.1.01"}, {3, valor17("0")}, {4, "D"}, {5, valor17("0")},
                             {6, valor17("0")}, {7, valor17("0")}, {8, "D"}},
                            saldos, QStringLiteral("saldos.txt")));
    QCOMPARE(int(motor::executarImportacao(painel)), int(motor::FimImportacao::Concluida));
    QCOMPARE(situacao(8).toInt(), 90);
}

// What a validation run of the declaration in hand leaves: the entries
// reloaded, the totals, the findings and the statuses.
QStringList validacaoCompleta()
{
    PainelRegistro painel;
    validacao::Estado estado;
    // A run that stops gives a single line with its message, so the caller's comparison prints
    // why.
    if (!validacao::executarValidacao(painel, estado))
        return {QStringLiteral("parada: ") + geral().gMsg};
    // Amounts come back in 1/10 000: the 234400000 and 12345 cents on each side of
    // declaracaoComLeiaute give LA 23441234500 for both totals.
    QStringList r = linhas(QStringLiteral("SELECT 'LG ' || DataLanc || '|' || CodConta || '|' || Valor || '|' || IndDc "
                                          "FROM %1 ORDER BY rowid")
                               .arg(motor::nomeTabelaTipo(6)));
    r << linhas(QStringLiteral("SELECT 'LA ' || TotalDebitos || ' ' || TotalCreditos || ' ' || Diferenca FROM "
                               "tbLancamentosAcumulados"));
    return r << resultados();
}

} // namespace

void TstValidacao::schemaIni_data()
{
    QTest::addColumn<int>("in");
    QTest::addColumn<QByteArray>("esperado");
    // The Schema.ini expected for each instruction, compared byte for byte, spacing included. The
    // date is read as the day and then 6 more bytes, the value as a 15-byte integer part and a
    // 2-byte decimal part; instruction 86 has the cost centre and counterpart, 28 each, between
    // the account and the value.
    const QByteArray cabeca = "[11222333000181-TOBRI-06-2005010120050331.txt]\r\n"
                              "ColNameHeader = False\r\n"
                              "Format = FixedLength\r\n"
                              "Col1 =  \"DiaDataLanc\"  Char Width 2\r\n"
                              "Col2 =  \"DataLanc\" Char Width 6\r\n"
                              "Col3 =  \"CodConta\" Char Width 28\r\n";
    QTest::newRow("68") << 68
                        << cabeca + "Col4=  \"ValorInt\" Char Width 15\r\n"
                                    "Col5=  \"ValorDec\" Char Width 2\r\n"
                                    "Col6=  \"IndDc\" Char Width 1\r\n";
    QTest::newRow("86") << 86
                        << cabeca + "Col4 =  \"CodCusto\" Char Width 28\r\n"
                                    "Col5 =  \"Contrapartida\" Char Width 28\r\n"
                                    "Col6=  \"ValorInt\" Char Width 15\r\n"
                                    "Col7=  \"ValorDec\" Char Width 2\r\n"
                                    "Col8=  \"IndDc\" Char Width 1\r\n";
}

void TstValidacao::schemaIni()
{
    QFETCH(int, in);
    QFETCH(QByteArray, esperado);
    Ambiente amb;
    QVERIFY(criarDeclaracao(qint16(in), Cnpj, Inicio, Fim));
    // A .lay from the standard layout and an empty copy are all Fun_Criar_arquivo_ini is given
    // before it writes Schema.ini in the data folder.
    amb.escreverArquivo(validacao::nomeLayLancamentos(), layDoLeiaute(leiautePadrao()));
    amb.escreverArquivo(validacao::nomeCopiaLancamentos(), QByteArray());
    QVERIFY2(validacao::Fun_Criar_arquivo_ini(), qPrintable(geral().gMsg));
    QCOMPARE(lerArquivo(amb.caminhoDados(QStringLiteral("Schema.ini"))), esperado);
}

void TstValidacao::decimaisDoValor_data()
{
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("decimais");   // of the standard Valor, 17 wide
    QTest::addColumn<bool>("aceito");
    // Valor is 17 wide: 16 decimals leave one integer position and are accepted; 17, 18 and 0
    // leave one part without a position and are refused.
    for (const int in : {68, 86}) {
        QTest::addRow("%d, uma casa a menos que a largura", in) << in << 16 << true;
        QTest::addRow("%d, tantas casas quanto a largura", in) << in << 17 << false;
        QTest::addRow("%d, mais casas que a largura", in) << in << 18 << false;
        QTest::addRow("%d, sem casas", in) << in << 0 << false;
    }
}

// A .lay whose Valor cannot be cut into an integer and a decimal column
// (written before the import refused such a layout) is refused by name,
// with its width and decimals.
void TstValidacao::decimaisDoValor()
{
    QFETCH(int, in);
    QFETCH(int, decimais);
    QFETCH(bool, aceito);
    Ambiente amb;
    QVERIFY(criarDeclaracao(qint16(in), Cnpj, Inicio, Fim));
    motor::Leiaute l = leiautePadrao();
    // Only the field whose short name is Valor changes its decimals.
    for (motor::CampoLeiaute& c : l.todos)
        if (c.nomeReduzido == QLatin1String("Valor"))
            c.decimais = decimais;
    QByteArray schema;
    QString erro;
    QCOMPARE(validacao::textoSchemaIni(layDoLeiaute(l), validacao::nomeCopiaLancamentos(), qint16(in), schema, erro),
             aceito);
    if (aceito) {
        // With 16 decimals the column split is ValorInt 1 and ValorDec 16.
        QVERIFY2(schema.contains("\"ValorInt\" Char Width 1\r\n") && schema.contains("\"ValorDec\" Char Width 16\r\n"),
                 schema.constData());
        QVERIFY(erro.isEmpty());
    } else {
        // The refusal names the .lay, Valor's width and the decimals, and nothing is written to
        // schema.
        QCOMPARE(erro, QStringLiteral("cod.erro 75\r\nmsg. Erro: O campo Valor da descrição "
                                      "11222333000181-TOBRI-06-2005010120050331.lay tem largura 17 e %1 decimais: a "
                                      "parte inteira e a decimal devem ter cada uma ao menos uma posição."
                                      "(Fun_Criar_arquivo_ini)")
                           .arg(decimais));
        QVERIFY(schema.isEmpty());
    }
}

void TstValidacao::recargaDeLeiauteAlterado()
{
    Ambiente amb;
    QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim));
    motor::Leiaute l = leiautePadrao();
    // The account field enlarged to 30 and a field appended after the last.
    for (motor::CampoLeiaute& c : l.todos) {
        // The account (codsequ 2) grows from 28 to 30 and every later field shifts by 2; the copy
        // written below follows that layout.
        if (c.codsequ == 2)
            c.tamanho = 30;
        else if (c.codsequ > 2)
            c.posicao += 2;
    }
    // A copy of the last field placed right after it, 5 wide, under the name Extra; Schema.ini
    // must leave it out.
    motor::CampoLeiaute extra = l.todos.last();
    extra.codsequ = 10;
    extra.posicao = extra.posicao + extra.tamanho;
    extra.tamanho = 5;
    extra.nomeReduzido = QStringLiteral("Extra");
    l.todos.append(extra);
    const QByteArray lay = layDoLeiaute(l);
    amb.escreverArquivo(validacao::nomeLayLancamentos(), lay);
    // date, account (30), cost centre (28), counterpart (28), value (17, 2), D/C, ...
    auto registro = [](const char* data, const char* conta, const char* valor, const char* dc) {
        // One record in the altered layout: the 8-byte date, the 30-byte account, CC01 in 28, 28
        // blank counterpart bytes, the 17-byte value, the indicator, 174 blanks for the remaining
        // fields, then XXXXX for Extra and CR LF.
        return QByteArray(data) + QByteArray(conta).leftJustified(30) + QByteArray("CC01").leftJustified(28)
            + QByteArray(28, ' ') + valor17(valor) + dc + QByteArray(12 + 12 + 150, ' ') + "XXXXX\r\n";
    };
    // The first account fills all 30 positions. Values are cents: 12345 reloads as 1234500, and
    // 92233720368547757 as 9223372036854775700, just under the qint64 maximum.
    const QByteArray copia = registro("15032005", "1.1.01.00000000000000000000099", "12345", "d")
        + registro("01022005", "2.1", "1", "C") + registro("31012005", "3", "92233720368547757", "D");
    amb.escreverArquivo(validacao::nomeCopiaLancamentos(), copia);
    geral().gTipoArquivo = 6;
    motor::Painel p;
    {
        motor::Contexto ctx(p);
        // The entries table is created from the layout held in the database, as an import would
        // leave it.
        QVERIFY(motor::LER_LeiauteDIG(ctx) && motor::fun_Criar_Tabela(ctx));
    }
    // The import record carries the copy's and the .lay's digests; the reload compares them, and a
    // missing digest is refused, as recargaDanificada shows.
    QVERIFY(geral().gConn->executar(
        QStringLiteral("INSERT INTO tbImportados (INarquivo, CNPJ, periodoinicial, periodofinal, Tipo, Situacao, RegLidos, "
                       "DigestoCopia, DigestoLay) VALUES (86, ?, ?, ?, 6, 90, 3, ?, ?)"),
        {Cnpj, dataIso(Inicio), dataIso(Fim), digesto::de(copia), digesto::de(lay)}));
    // DataLanc keeps month and year only, the day being its own column, so 15032005 reloads as
    // 032005; the lowercase d reloads as D.
    const QStringList esperado{
        QStringLiteral("032005|1.1.01.00000000000000000000099|1234500|D"),
        QStringLiteral("022005|2.1|100|C"),
        QStringLiteral("012005|3|9223372036854775700|D"),
    };
    const QString sql = QStringLiteral("SELECT DataLanc || '|' || CodConta || '|' || Valor || '|' || IndDc FROM %1 "
                                       "ORDER BY rowid")
                            .arg(motor::nomeTabelaTipo(6));
    // Twice: the second load replaces the first.
    for (int vez = 0; vez < 2; ++vez) {
        QVERIFY2(validacao::Fun_Criar_arquivo_ini() && validacao::Fun_ImportarLancamento(), qPrintable(geral().gMsg));
        QCOMPARE(linhas(sql), esperado);
    }
    // Schema.ini follows the altered account width, 30, with the cost centre after it.
    QVERIFY(lerArquivo(amb.caminhoDados(QStringLiteral("Schema.ini")))
                .contains("Col3 =  \"CodConta\" Char Width 30\r\nCol4 =  \"CodCusto\" Char Width 28\r\n"));
    QVERIFY(!lerArquivo(amb.caminhoDados(QStringLiteral("Schema.ini"))).contains("Extra"));
    // The index the table was created with is back after the load.
    QCOMPARE(geral().gConn->escalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                                                   "tbl_name = ?"),
                                    {motor::nomeTabelaTipo(6)})
                 .toInt(),
             1);
}

// A field the user appends under a standard field's short name is data of
// the record only: the run reads the standard fields as without it.
void TstValidacao::campoAnexadoComNomePadrao_data()
{
    QTest::addColumn<int>("in");
    QTest::addColumn<QList<QByteArray>>("anexados");
    // Each standard short name appended once, IndDC nine times, and all five in reverse order, for
    // both instructions.
    for (const int in : {86, 68}) {
        for (const char* nome : {"CodConta", "CodCustoDesp", "Contrapartida", "Valor", "IndDC"})
            QTest::addRow("%d %s", in, nome) << in << QList<QByteArray>{nome};
        QTest::addRow("%d IndDC nove vezes", in) << in << QList<QByteArray>(9, "IndDC");
        QTest::addRow("%d todos", in) << in
                                      << QList<QByteArray>{"IndDC", "Valor", "Contrapartida", "CodCustoDesp", "CodConta"};
    }
}

void TstValidacao::campoAnexadoComNomePadrao()
{
    QFETCH(int, in);
    QFETCH(QList<QByteArray>, anexados);
    // The baseline run uses its own Ambiente, destroyed at the closing brace before the second
    // declaration is built.
    QStringList sem;
    {
        Ambiente amb;
        CONFERE(declaracaoComLeiaute(amb, in, {}));
        sem = validacaoCompleta();
    }
    // The run without the field: clean, with the entries' totals.
    QVERIFY2(sem.contains(QStringLiteral("LA 23441234500 23441234500 0")) && sem.contains(QStringLiteral("ST 6 0")),
             qPrintable(sem.join(u'\n')));
    Ambiente amb;
    CONFERE(declaracaoComLeiaute(amb, in, anexados));
    // Confirms the appended field reached the .lay: its name padded to 15 and followed by ASCII.
    QVERIFY(lerArquivo(amb.caminhoDados(validacao::nomeLayLancamentos())).contains(anexados.first().leftJustified(15) + "ASCII"));
    // The whole result, reloaded entries, totals, findings and statuses, must match the baseline.
    QCOMPARE(validacaoCompleta(), sem);
}

// Standard fields the columns cannot reach where they are (renamed, out of
// order, missing): the run stops before reading the copy, nothing validated.
void TstValidacao::leiauteForaDaSequencia_data()
{
    QTest::addColumn<int>("in");
    QTest::addColumn<QStringList>("mudancas");
    QTest::addColumn<QList<QByteArray>>("anexados");
    QTest::addColumn<QString>("trecho");
    // %1 is the new short name and %2 the old.
    const QString renomear = QStringLiteral("UPDATE TbleiauteDIG SET NomeReduzido = '%1' WHERE NomeReduzido = '%2'");
    const QString lay = QStringLiteral("11222333000181-TOBRI-06-2005010120050331.lay");
    // Renaming Contrapartida and appending another under that name puts the appended one at 285,
    // where instruction 86's reading expects 65: the date's 8 bytes plus the account's 28 put the
    // cost centre at 37, and 37 + 28 = 65.
    QTest::newRow("86 contrapartida renomeada e outra anexada")
        << 86 << QStringList{renomear.arg(QStringLiteral("Contra"), QStringLiteral("Contrapartida"))}
        << QList<QByteArray>{"Contrapartida"}
        << QStringLiteral("O campo Contrapartida da descrição %1 começa na posição 285; a leitura dos lançamentos o "
                          "espera na posição 65.")
               .arg(lay);
    // Swaps the two names through a temporary x; two direct renames would give both fields the
    // same name.
    QTest::newRow("86 centro de custo e contrapartida trocados")
        << 86
        << QStringList{renomear.arg(QStringLiteral("x"), QStringLiteral("CodCustoDesp")),
                       renomear.arg(QStringLiteral("CodCustoDesp"), QStringLiteral("Contrapartida")),
                       renomear.arg(QStringLiteral("Contrapartida"), QStringLiteral("x"))}
        << QList<QByteArray>{}
        << QStringLiteral("O campo CodCustoDesp da descrição %1 começa na posição 65; a leitura dos lançamentos o "
                          "espera na posição 37.")
               .arg(lay);
    QTest::newRow("86 sem centro de custo")
        << 86 << QStringList{renomear.arg(QStringLiteral("Centro"), QStringLiteral("CodCustoDesp"))}
        << QList<QByteArray>{} << QStringLiteral("A descrição %1 não tem o campo CodCustoDesp.").arg(lay);
    // For 68 the indicator follows the date 8, account 28 and value 17: 8 + 28 + 17 + 1 = 54.
    QTest::newRow("68 indicador renomeado e outro anexado")
        << 68 << QStringList{renomear.arg(QStringLiteral("DC"), QStringLiteral("IndDC"))} << QList<QByteArray>{"IndDC"}
        << QStringLiteral("O campo IndDC da descrição %1 começa na posição 329; a leitura dos lançamentos o espera na "
                          "posição 54.")
               .arg(lay);
    QTest::newRow("68 sem valor") << 68 << QStringList{renomear.arg(QStringLiteral("Vl"), QStringLiteral("Valor"))}
                                  << QList<QByteArray>{} << QStringLiteral("A descrição %1 não tem o campo Valor.").arg(lay);
}

void TstValidacao::leiauteForaDaSequencia()
{
    QFETCH(int, in);
    QFETCH(QStringList, mudancas);
    QFETCH(QList<QByteArray>, anexados);
    QFETCH(QString, trecho);
    Ambiente amb;
    CONFERE(declaracaoComLeiaute(amb, in, anexados, mudancas));
    PainelRegistro painel;
    validacao::Estado estado;
    // The run stops while writing Schema.ini, before any check: no totals, no validation rows, and
    // every import status still 90.
    QVERIFY(!validacao::executarValidacao(painel, estado));
    const QString& msg = geral().gMsg;
    QVERIFY2(msg.startsWith(QStringLiteral("cod.erro 75\r\nmsg. Erro: ")) && msg.contains(trecho)
                 && msg.endsWith(QStringLiteral("(Fun_Criar_arquivo_ini)")),
             qPrintable(msg));
    QCOMPARE(linhas(QStringLiteral("SELECT count(*) FROM tbLancamentosAcumulados")), QStringList{QStringLiteral("0")});
    QCOMPARE(linhas(QStringLiteral("SELECT count(*) FROM tbSituacaoValidacao")), QStringList{QStringLiteral("0")});
    QCOMPARE(linhas(QStringLiteral("SELECT Tipo || ' ' || Situacao FROM tbImportados WHERE Situacao <> 90")), QStringList{});
}

void TstValidacao::recargaSemArquivos_data()
{
    QTest::addColumn<bool>("txt");
    QTest::addColumn<bool>("lay");
    QTest::addColumn<bool>("tabela");
    // Each row leaves out one of the copy, the .lay and the entries table.
    QTest::newRow("sem cópia") << false << true << true;
    QTest::newRow("sem .lay") << true << false << true;
    QTest::newRow("sem tabela") << true << true << false;
}

void TstValidacao::recargaSemArquivos()
{
    QFETCH(bool, txt);
    QFETCH(bool, lay);
    QFETCH(bool, tabela);
    Ambiente amb;
    QVERIFY(criarDeclaracao(68, Cnpj, Inicio, Fim));
    const motor::Leiaute l = leiautePadrao();
    if (lay)
        amb.escreverArquivo(validacao::nomeLayLancamentos(), layDoLeiaute(l));
    if (txt)
        amb.escreverArquivo(validacao::nomeCopiaLancamentos(), QByteArray());
    // The table is created from the layout only when the row keeps it.
    if (tabela) {
        motor::Painel p;
        motor::Contexto ctx(p);
        QVERIFY(motor::LER_LeiauteDIG(ctx) && motor::fun_Criar_Tabela(ctx));
    }
    // && skips the load when Schema.ini cannot be written; either failure leaves the same message.
    const bool ok = validacao::Fun_Criar_arquivo_ini() && validacao::Fun_ImportarLancamento();
    QVERIFY(!ok);
    QCOMPARE(geral().gMsg, validacao::TextoLancamentosNaoImportados);
    // The attempt creates no .lay, and Schema.ini is written exactly when both the copy and the
    // .lay exist, so without the table the failure comes from the load.
    QCOMPARE(QFile::exists(amb.caminhoDados(validacao::nomeLayLancamentos())), lay);
    QCOMPARE(QFile::exists(amb.caminhoDados(QStringLiteral("Schema.ini"))), txt && lay);
}

void TstValidacao::recargaComEsquemaIlegivel()
{
    Ambiente amb;
    CONFERE(declaracaoImportada(amb, {{"1.1.01", 10000, "D"}, {"1.1.02", 10000, "C"}}, {{"1.1.01", 10000, 0, 10000}}));
    // Schema.ini is built from the files alone and still succeeds; the load then fails on the
    // damaged database and reports the database's own text.
    CONFERE(danificarEsquema(caminhoBancoDeclaracao()));
    // Not "not imported": the database's own text.
    QVERIFY(validacao::Fun_Criar_arquivo_ini());
    QVERIFY(!validacao::Fun_ImportarLancamento());
    QVERIFY2(geral().gMsg.startsWith(QStringLiteral("cod.erro -2147467259\r\nmsg. Erro: "))
                 && geral().gMsg.contains(QStringLiteral("Arquivo do banco de dados danificado"))
                 && geral().gMsg.endsWith(QStringLiteral("(Fun_ImportarLancamento)")),
             qPrintable(geral().gMsg));
}

void TstValidacao::seletorRecusa_data()
{
    QTest::addColumn<QList<int>>("tipos");      // file types imported
    QTest::addColumn<QList<int>>("comErros");   // of those, imported with errors (777)
    QTest::addColumn<QString>("mensagem");
    // Accepted: only types 1, 6 and 8, or errors confined to types 2, 3 and 5. Refused: errors on
    // type 7; type 8 missing, with the general message; types 2 and 7 without 9, with the
    // auxiliary message.
    QTest::newRow("gerais sem auxiliar") << QList<int>{1, 6, 8} << QList<int>{} << QString();
    QTest::newRow("erros no auxiliar e códigos") << QList<int>{1, 2, 3, 5, 6, 7, 8, 9} << QList<int>{2, 3, 5}
                                                 << QString();
    QTest::newRow("lançamentos auxiliares com erros") << QList<int>{1, 6, 7, 8} << QList<int>{7}
                                                      << validacao::TextoImportadosComErro;
    QTest::newRow("falta saldos, lançamentos com erros") << QList<int>{1, 6} << QList<int>{6}
                                                         << validacao::TextoFaltamGerais;
    QTest::newRow("falta saldos auxiliares e gerais") << QList<int>{1, 2, 6, 7} << QList<int>{}
                                                      << validacao::TextoFaltamAuxiliares;
}

void TstValidacao::seletorRecusa()
{
    QFETCH(QList<int>, tipos);
    QFETCH(QList<int>, comErros);
    QFETCH(QString, mensagem);
    Ambiente amb;
    gancho();
    QVERIFY(criarDeclaracao(68, Cnpj, Inicio, Fim));
    for (int t : tipos)
        CONFERE(importado(t, comErros.contains(t) ? 777 : 90));
    // A finding and an import error left from before: acceptance empties tbSaldoFinal, a refusal
    // keeps it, and TbErrosImportacao keeps its row either way.
    QVERIFY(geral().gConn->executar(QStringLiteral("INSERT INTO tbSaldoFinal (quebra, Conta) VALUES (0, 'x')")));
    QVERIFY(geral().gConn->executar(QStringLiteral("INSERT INTO TbErrosImportacao (tipoarquivo, CodigoErro, "
                                                   "QuantidadeReg) VALUES (5, 3, 1)")));
    // gConn is closed before the picker loads, as abrirConfirmacao also does.
    geral().gConn->fechar();
    Formulario* f = Formularios::carregar(QStringLiteral("frmValidarArquivo"));
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Validar"));
    auto* grade = f->findChild<GradeDeclaracoes*>(QStringLiteral("TDBabrir"));
    grade->setCurrentIndex(grade->model()->index(0, 0));
    botao(f, "cmdOk")->click();
    if (mensagem.isEmpty()) {
        QCOMPARE(amb.dialogos.textos(), QStringList{});
        // Acceptance shows only the confirmation, unloads the picker and clears the earlier
        // finding.
        QCOMPARE(mostradas, QStringList{QStringLiteral("frmConfirmaValidar")});
        QVERIFY(!Formularios::obter(QStringLiteral("frmValidarArquivo")));
        QCOMPARE(geral().gConn->escalar(QStringLiteral("SELECT count(*) FROM tbSaldoFinal")).toInt(), 0);
    } else {
        QCOMPARE(amb.dialogos.textos(), QStringList{mensagem});
        QCOMPARE(amb.dialogos.mensagens.first().icone, dlg::Icone::Critico);
        QVERIFY(mostradas.isEmpty());
        QVERIFY(Formularios::obter(QStringLiteral("frmValidarArquivo")));
        // Nothing emptied after a refusal.
        QCOMPARE(geral().gConn->escalar(QStringLiteral("SELECT count(*) FROM tbSaldoFinal")).toInt(), 1);
    }
    QCOMPARE(geral().gConn->escalar(QStringLiteral("SELECT count(*) FROM TbErrosImportacao")).toInt(), 1);
}

void TstValidacao::execucao_data()
{
    QTest::addColumn<int>("fechamento");   // closing balance of 1.1.01 in cents
    QTest::addColumn<QStringList>("situacoes");
    QTest::addColumn<QStringList>("status");   // per type 1, 5, 6, 8
    // A closing of 10000 cents matches the 10000 debited; 9000 does not. Validation rows read
    // TipoArquivo TipoValidacao CodigoErro RegLidos RegCorretos RegComErro: "8 2 55 2 1 1" is
    // check 2 on the balances, code 55, two read, one correct, one wrong. A clean run sets types
    // 1, 6 and 8 to 0; the finding sets 8 to 55 and leaves 1 and 6 at 90; type 5 keeps 777.
    QTest::newRow("limpa") << 10000 << QStringList{"8 2 0 2 2 0", "8 3 0 2 2 0"}
                           << QStringList{"1 0", "5 777", "6 0", "8 0"};
    QTest::newRow("com achado") << 9000 << QStringList{"8 2 55 2 1 1", "8 3 0 2 2 0"}
                                << QStringList{"1 90", "5 777", "6 90", "8 55"};
}

void TstValidacao::execucao()
{
    QFETCH(int, fechamento);
    QFETCH(QStringList, situacoes);
    QFETCH(QStringList, status);
    Ambiente amb;
    CONFERE(declaracaoImportada(amb, {{"1.1.01", 10000, "D"}, {"1.1.02", 10000, "C"}},
                                {{"1.1.01", 10000, 0, fechamento}, {"1.1.02", 0, 10000, -10000}}));
    // Results of an earlier run never stay.
    QVERIFY(geral().gConn->executar(QStringLiteral("INSERT INTO tbSaldoFinal (quebra, Conta) VALUES (0, 'x')")));
    // Two runs in a row: the second, over the first's results, must end the same.
    for (int vez = 0; vez < 2; ++vez) {
        PainelRegistro painel;
        validacao::Estado estado;
        QVERIFY2(validacao::executarValidacao(painel, estado), qPrintable(geral().gMsg));
        QCOMPARE(painel.titulos,
                 (QStringList{validacao::TituloLancamentos, validacao::TituloSaldosGeral, validacao::TituloSaldosAux,
                              validacao::TituloContaGeral, validacao::TituloContaAux, validacao::TituloLancXSaldos}));
        // The bar has 7 steps and ends full.
        QCOMPARE(painel.maximo, 7);
        QCOMPARE(painel.barra, 7);
        QCOMPARE(linhas(QStringLiteral("SELECT TipoArquivo || ' ' || TipoValidacao || ' ' || CodigoErro || ' ' || "
                                       "RegLidos || ' ' || RegCorretos || ' ' || RegComErro FROM tbSituacaoValidacao "
                                       "ORDER BY rowid")),
                 situacoes);
        QCOMPARE(linhas(QStringLiteral("SELECT Tipo || ' ' || Situacao FROM tbImportados ORDER BY Tipo")), status);
        QCOMPARE(linhas(QStringLiteral("SELECT count(*) FROM tbSaldoFinal")),
                 QStringList{fechamento == 10000 ? QStringLiteral("0") : QStringLiteral("1")});
        // Totals are in 1/10 000: 10000 cents on each side are 1000000.
        QCOMPARE(linhas(QStringLiteral("SELECT TotalDebitos || ' ' || TotalCreditos FROM tbLancamentosAcumulados")),
                 QStringList{QStringLiteral("1000000 1000000")});
    }
}

void TstValidacao::execucaoParada()
{
    Ambiente amb;
    CONFERE(declaracaoImportada(amb, {{"1.1.01", 10000, "D"}, {"1.1.02", 10000, "C"}}, {{"1.1.01", 10000, 0, 10000}}));
    // Drops the balances' table (type 8), so check 2 fails after check 1 has run.
    QVERIFY(geral().gConn->executar(QStringLiteral("DROP TABLE %1").arg(motor::nomeTabelaTipo(8))));
    PainelRegistro painel;
    validacao::Estado estado;
    QVERIFY(!validacao::executarValidacao(painel, estado));
    QVERIFY2(geral().gMsg.startsWith(QStringLiteral("cod.erro -2147217865\r\nmsg. Erro: ")), qPrintable(geral().gMsg));
    QVERIFY(geral().gMsg.endsWith(QStringLiteral("(fun_ValidaSaldosMes)")));
    QCOMPARE(painel.titulos.last(), validacao::TituloSaldosGeral);
    // Check 1 committed before the stop; no status became "validated".
    QCOMPARE(linhas(QStringLiteral("SELECT count(*) FROM tbLancamentosAcumulados")), QStringList{QStringLiteral("1")});
    QCOMPARE(linhas(QStringLiteral("SELECT Tipo || ' ' || Situacao FROM tbImportados ORDER BY Tipo")),
             (QStringList{"1 90", "5 777", "6 90", "8 90"}));
}

void TstValidacao::codigosAlinhados_data()
{
    QTest::addColumn<QStringList>("lancamentos");
    QTest::addColumn<QStringList>("saldos");
    QTest::addColumn<QStringList>("esperado");   // resultados() of the left-aligned copy
    // In com achados, 1.1.01 declares a 10000 closing on 9000 of debits: the computed 900000 less
    // the declared 1000000 gives SF -100000, and entries of 1000000 against balance debits of
    // 900000 give LS D 100000. 1.1.02 has no balance, LS C 1000000 against 0; 1.1.03 has no
    // entries, LS D 0 against 50000, giving -50000.
    QTest::newRow("limpa") << QStringList{"1.1.01 10000 D", "1.1.02 10000 C"}
                           << QStringList{"1.1.01 10000 0 10000", "1.1.02 0 10000 -10000"}
                           << QStringList{"SV 8 2 0 2 2 0", "SV 8 3 0 2 2 0", "ST 1 0", "ST 5 777", "ST 6 0",
                                          "ST 8 0"};
    // Check 2 and 4 on 1.1.01, entries without a balance (1.1.02), a
    // balance without entries (1.1.03).
    QTest::newRow("com achados") << QStringList{"1.1.01 10000 D", "1.1.02 10000 C"}
                                 << QStringList{"1.1.01 9000 0 10000", "1.1.03 500 0 500"}
                                 << QStringList{"SF 1 03 1.1.01 1000000 900000 -100000",
                                                "LS D 03 1.1.01 1000000 900000 100000",
                                                "LS C 03 1.1.02 1000000 0 1000000",
                                                "LS D 03 1.1.03 0 50000 -50000",
                                                "SV 8 2 55 2 1 1",
                                                "SV 8 3 0 2 2 0",
                                                "SV 6 4 56 0 0 0",
                                                "SV 6 5 57 0 0 0",
                                                "ST 1 90",
                                                "ST 5 777",
                                                "ST 6 56",
                                                "ST 8 55"};
}

void TstValidacao::codigosAlinhados()
{
    QFETCH(QStringList, lancamentos);
    QFETCH(QStringList, saldos);
    QFETCH(QStringList, esperado);
    // The same declaration with its codes left-aligned, then right-aligned
    // in all three files: the same findings.
    for (const bool direita : {false, true}) {
        // A fresh Ambiente each pass; both alignments must give the same esperado.
        Ambiente amb;
        CONFERE(declaracaoImportada(amb, lancamentosDe(lancamentos), saldosDe(saldos), direita));
        PainelRegistro painel;
        validacao::Estado estado;
        QVERIFY2(validacao::executarValidacao(painel, estado), qPrintable(geral().gMsg));
        QCOMPARE(resultados(), esperado);
        // The entries reloaded keep the codes as their file wrote them.
        QCOMPARE(linhas(QStringLiteral("SELECT DISTINCT CodConta FROM %1 ORDER BY 1").arg(motor::nomeTabelaTipo(6))),
                 (QStringList{QString::fromLatin1(codigo("1.1.01", direita)),
                              QString::fromLatin1(codigo("1.1.02", direita))}));
    }
}

void TstValidacao::recargaDanificada_data()
{
    QTest::addColumn<QString>("dano");
    QTest::addColumn<QString>("trecho");   // of the message
    QTest::addColumn<int>("registros");    // of the copy
    QTest::newRow("última linha curta") << "curta" << "na linha 3 de" << 3;
    QTest::newRow("sem CR LF no fim") << "semCrLf" << "na linha 3 de" << 3;
    QTest::newRow("registros removidos") << "removidos" << "tem 1 registros; a importação leu 3." << 3;
    // A line longer than the record is refused alike, whether its CR LF
    // came in the same read or not (%1: the record's length).
    const QString maisDe = QStringLiteral("Registro com tamanho errado na linha 2 de "
                                          "11222333000181-TOBRI-06-2005010120050331.txt: mais de %1 bytes; o registro "
                                          "tem %1 bytes e termina em CR LF.");
    QTest::newRow("linha longa inserida") << "longa" << maisDe << 3;
    QTest::newRow("linha um byte longa inserida") << "umByteLonga" << maisDe << 3;
    QTest::newRow("linha curta no meio") << "meio" << "na linha 2 de" << 3;
    QTest::newRow("cópia vazia") << "vazia" << "tem 0 registros; a importação leu 3." << 3;
    QTest::newRow("dois registros trocados") << "trocados"
                                             << "não é a que foi importada: foi alterada depois da importação. "
                                                "Importe o arquivo de lançamentos novamente." << 3;
    QTest::newRow("nome de campo trocado no .lay")
        << "lay" << "msg. Erro: A descrição 11222333000181-TOBRI-06-2005010120050331.lay não é a que foi importada" << 3;
    QTest::newRow("importada por uma versão anterior")
        << "semDigesto" << "foi importada por uma versão anterior e não pode ser conferida. Importe o arquivo de "
                           "lançamentos novamente." << 3;
    // Several of the text driver's 1 MiB blocks; one blank of a history
    // text past the first block becomes a letter.
    QTest::newRow("byte trocado após o primeiro bloco")
        << "alemDoBloco" << "não é a que foi importada: foi alterada depois da importação." << 9000;
}

void TstValidacao::recargaDanificada()
{
    QFETCH(QString, dano);
    QFETCH(QString, trecho);
    QFETCH(int, registros);
    Ambiente amb;
    // One debit of 10000, then credits of 5000 until the copy has registros records.
    QList<std::tuple<QByteArray, int, QByteArray>> lancamentos{{"1.1.01", 10000, "D"}};
    while (lancamentos.size() < registros)
        lancamentos.append({"1.1.02", 5000, "C"});
    CONFERE(declaracaoImportada(amb, lancamentos, {{"1.1.01", 10000, 0, 10000}, {"1.1.02", 0, 10000, -10000}}));
    // The copy as imported reloads.
    QVERIFY2(validacao::Fun_Criar_arquivo_ini() && validacao::Fun_ImportarLancamento(), qPrintable(geral().gMsg));
    const QString copia = amb.caminhoDados(validacao::nomeCopiaLancamentos());
    QByteArray bytes = lerArquivo(copia);
    // Records are fixed length, so the size must divide exactly.
    const qsizetype registro = bytes.size() / registros;   // with its CR LF
    QCOMPARE(registro * registros, bytes.size());
    // curta drops the CR LF and 20 more bytes of the last record; semCrLf only the CR LF;
    // removidos the last two records, leaving 1 of 3.
    if (dano == QLatin1String("curta"))
        bytes.chop(2 + 20);
    else if (dano == QLatin1String("semCrLf"))
        bytes.chop(2);
    else if (dano == QLatin1String("removidos"))
        bytes.chop(2 * registro);
    else if (dano == QLatin1String("longa"))
        bytes.insert(registro, QByteArray(1 << 20, '8') + "\r\n");
    else if (dano == QLatin1String("umByteLonga"))
        bytes.insert(registro, bytes.first(registro - 2) + "8\r\n");
    else if (dano == QLatin1String("meio"))
        bytes.remove(registro + 10, 5);
    else if (dano == QLatin1String("trocados"))
        bytes = bytes.mid(registro, registro) + bytes.first(registro) + bytes.sliced(2 * registro);
    else if (dano == QLatin1String("lay")) {
        const QString lay = amb.caminhoDados(validacao::nomeLayLancamentos());
        QByteArray descricao = lerArquivo(lay);
        QVERIFY(descricao.contains("NumLanc"));
        amb.escreverArquivo(validacao::nomeLayLancamentos(), descricao.replace("NumLanc", "NumLanX"));
    } else if (dano == QLatin1String("semDigesto")) {
        // semDigesto erases the digest recorded for the copy.
        QVERIFY(geral().gConn->executar(QStringLiteral("UPDATE tbImportados SET DigestoCopia = NULL WHERE Tipo = 6")));
    } else if (dano == QLatin1String("alemDoBloco")) {
        QVERIFY(bytes.size() > 2 << 20);
        // The count of whole records in the first MiB plus two, times the record length, less 3:
        // the last byte before CR LF of the first record lying wholly past the first MiB. With a
        // 350-byte record, for instance, 1048576 / 350 = 2995 and (2995 + 2) × 350 − 3 = 1048947.
        const qsizetype i = ((1 << 20) / registro + 2) * registro - 3;   // last byte of a history text
        QCOMPARE(bytes.at(i), ' ');
        bytes[i] = 'x';
    } else
        bytes.clear();
    amb.escreverArquivo(validacao::nomeCopiaLancamentos(), bytes);
    PainelRegistro painel;
    validacao::Estado estado;
    QVERIFY(!validacao::executarValidacao(painel, estado));
    const QString& msg = geral().gMsg;
    // %1 becomes the record length without its CR LF.
    if (trecho.contains(QLatin1String("%1")))
        trecho = trecho.arg(registro - 2);
    QVERIFY2(msg.startsWith(QStringLiteral("cod.erro 75\r\nmsg. Erro: ")) && msg.contains(trecho)
                 && msg.endsWith(QStringLiteral("(Fun_ImportarLancamento)")),
             qPrintable(msg));
    // Stopped before check 1: nothing summed, nothing validated.
    QCOMPARE(linhas(QStringLiteral("SELECT count(*) FROM tbLancamentosAcumulados")), QStringList{QStringLiteral("0")});
    QCOMPARE(linhas(QStringLiteral("SELECT Tipo || ' ' || Situacao FROM tbImportados ORDER BY Tipo")),
             (QStringList{"1 90", "5 777", "6 90", "8 90"}));
}

void TstValidacao::validacaoIncompleta_data()
{
    QTest::addColumn<QString>("fim");
    // fim selects how the second run ends: cancelled at the confirmation, stopped by the database
    // at check 3, killed after check 2, statuses refused, or their commit blocked by a reader.
    QTest::newRow("seletor e Cancelar") << "cancelada";
    QTest::newRow("parada após a verificação 2") << "parada";
    QTest::newRow("processo morto após a verificação 2") << "morta";
    QTest::newRow("situações recusadas pelo banco") << "situacoes";
    QTest::newRow("confirmação impedida por outro leitor") << "leitor";
}

void TstValidacao::validacaoIncompleta()
{
    QFETCH(QString, fim);
    Ambiente amb;
    // Check 2 finds a difference on 1.1.01.
    CONFERE(declaracaoImportada(amb, {{"1.1.01", 10000, "D"}, {"1.1.02", 10000, "C"}},
                                {{"1.1.01", 10000, 0, 9000}, {"1.1.02", 0, 10000, -10000}}));
    {
        PainelRegistro painel;
        validacao::Estado estado;
        // A first complete run leaves the finding, status 55 on type 8 and a stored validation
        // that reloads.
        QVERIFY2(validacao::executarValidacao(painel, estado), qPrintable(geral().gMsg));
        QCOMPARE(situacao(8).toInt(), 55);
        QCOMPARE(recarregaValidacao(), ValidacaoGuardada::Carregada);
    }
    if (fim == u"morta") {
        // validacaoMorta runs the second validation in a child killed as check 3 starts.
        CONFERE(validacaoMorta());
        // Check 2's finding was committed before the kill.
        QCOMPARE(linhas(QStringLiteral("SELECT count(*) FROM tbSaldoFinal")), QStringList{QStringLiteral("1")});
    } else if (fim == u"cancelada") {
        // Accepting the picker already cleared the findings, as seletorRecusa shows, so after
        // Cancel none are left.
        Formulario* run = nullptr;
        CONFERE(abrirConfirmacao(run));
        botao(run, "cmdCancelar")->click();
        QVERIFY(!Formularios::obter(QStringLiteral("frmConfirmaValidar")));
        QCOMPARE(linhas(QStringLiteral("SELECT count(*) FROM tbSaldoFinal")), QStringList{QStringLiteral("0")});
    } else if (fim == u"situacoes" || fim == u"leitor") {
        // Every check ran; then the statuses' update is refused, or another
        // connection's open read keeps their commit from taking place.
        std::optional<OutraConexao> leitor;
        PainelAntesDasSituacoes painel;
        painel.antesDasSituacoes = [&] {
            if (fim == u"leitor")
                leitor.emplace(caminhoBancoDeclaracao(), OutraConexao::Trava::Leitura);
            else
                QVERIFY(geral().gConn->executar(QStringLiteral(
                    "CREATE TRIGGER falhaSituacoes BEFORE UPDATE ON tbImportados "
                    "BEGIN SELECT RAISE(ABORT, 'falha simulada'); END")));
        };
        validacao::Estado estado;
        QVERIFY(!validacao::executarValidacao(painel, estado));
        // The reader must still hold its lock when the run returns; reset then releases it before
        // the queries below.
        QVERIFY(!leitor || leitor->ativa());
        leitor.reset();
        // The run stopped one step short of the end: every check done, statuses not written.
        QCOMPARE(painel.barra, painel.maximo - 1);
        const QString& msg = geral().gMsg;
        // A busy database is a file in use (70).
        if (fim == u"leitor")
            QCOMPARE(msg, QStringLiteral("cod.erro 70\r\nmsg. Erro: Banco de dados em uso por outro acesso (fun_GravaImportados)"));
        else
            QVERIFY2(msg.startsWith(QStringLiteral("cod.erro "))
                         && msg.endsWith(QStringLiteral("\r\nmsg. Erro: falha simulada (fun_GravaImportados)")),
                     qPrintable(msg));
        // Check 2's finding was committed and stays.
        QCOMPARE(linhas(QStringLiteral("SELECT count(*) FROM tbSaldoFinal")), QStringList{QStringLiteral("1")});
    } else {
        // A trigger aborts only the insert of check 3's validation row, so the run stops in check
        // 3 after check 2 committed.
        QVERIFY(geral().gConn->executar(QStringLiteral(
            "CREATE TRIGGER falhaVerificacao3 BEFORE INSERT ON tbSituacaoValidacao WHEN NEW.TipoValidacao = 3 "
            "BEGIN SELECT RAISE(ABORT, 'falha simulada'); END")));
        PainelRegistro painel;
        validacao::Estado estado;
        QVERIFY(!validacao::executarValidacao(painel, estado));
        const QString& msg = geral().gMsg;
        // This path reports in the other message format, Código Erro and Mensagem Erro, with the
        // function name right after the text.
        QVERIFY2(msg.startsWith(QStringLiteral("Código Erro: ")) && msg.contains(QStringLiteral("\r\nMensagem Erro: "))
                     && msg.endsWith(QStringLiteral("falha simulada(fun_validaSaldosPorConta)")),
                 qPrintable(msg));
        // Check 2's finding stays; its status does not.
        QCOMPARE(linhas(QStringLiteral("SELECT count(*) FROM tbSaldoFinal")), QStringList{QStringLiteral("1")});
    }
    // Every path leaves every import status at 90: the 55 of the first run is gone and nothing
    // reads as validated.
    QCOMPARE(linhas(QStringLiteral("SELECT Tipo || ' ' || Situacao FROM tbImportados ORDER BY Tipo")),
             (QStringList{"1 90", "5 777", "6 90", "8 90"}));
    QStringList pendencias;
    // The pending list reports the missing validation, and delivery refuses with its general
    // precondition message.
    QVERIFY2(Verifica_Situacao(pendencias), qPrintable(geral().gMsg));
    QVERIFY2(pendencias.contains(QStringLiteral("Validação não efetuada")), qPrintable(pendencias.join(u'|')));
    QString recusa;
    QVERIFY2(entrega::Verifica_Importados(recusa), qPrintable(geral().gMsg));
    QCOMPARE(recusa, entrega::MsgPrecondicaoGeral);
    // "Visualizar Resultado da Validação..." does not take the rows left for a validation.
    amb.dialogos.limpar();
    // The viewer opens with gConn closed, like the picker.
    geral().gConn->fechar();
    Formulario* vista = Formularios::carregar(QStringLiteral("frmVisualizarValidacao"));
    QVERIFY(vista);
    auto* grade = vista->findChild<GradeDeclaracoes*>(QStringLiteral("TDBabrir"));
    grade->setCurrentIndex(grade->model()->index(0, 0));
    botao(vista, "cmdOk")->click();
    // The viewer refuses with Arquivo não validado. and opens no navigator.
    QCOMPARE(amb.dialogos.textos(), QStringList{QStringLiteral("Arquivo não validado.")});
    QVERIFY(!Formularios::obter(QStringLiteral("frmVerificacaoPendencias")));
}

void TstValidacao::janelasDoMenuAoFim()
{
    // A clean validation started from the menu's confirmation window: it shows the CNPJ and the
    // period, and OK runs to the end with no message and closes it.
    Ambiente amb;
    CONFERE(declaracaoImportada(amb, {{"1.1.01", 10000, "D"}, {"1.1.02", 10000, "C"}},
                                {{"1.1.01", 10000, 0, 10000}, {"1.1.02", 0, 10000, -10000}}));
    Formulario* run = nullptr;
    CONFERE(abrirConfirmacao(run));
    QCOMPARE(run->windowTitle(), QStringLiteral("Validar Arquivos"));
    QCOMPARE(run->findChild<QLabel*>(QStringLiteral("lblCNPJ"))->text(), Cnpj);
    QCOMPARE(run->findChild<QLabel*>(QStringLiteral("lbltipo"))->text(), QStringLiteral("01/01/2005 a 31/03/2005"));
    botao(run, "cmdOk")->click();
    QCOMPARE(amb.dialogos.textos(), QStringList{});
    QVERIFY(!Formularios::obter(QStringLiteral("frmConfirmaValidar")));
    // Compacted and open again on the declaration.
    QVERIFY(geral().gConn && geral().gConn->aberta());
    // After a clean run the entries' status is 0, while the code table imported with errors keeps
    // 777.
    QCOMPARE(situacao(6).toInt(), 0);
    QCOMPARE(situacao(5).toInt(), 777);
}

QTEST_MAIN(TstValidacao)
#include "tst_validacao.moc"
