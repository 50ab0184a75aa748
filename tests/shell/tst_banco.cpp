/*
 * Tests the shell's database layer through the shared Geral state. AbreBanco opens either the
 * register or the current declaration's database, Fun_CompactaBanco compacts whatever gConn holds,
 * and db::Conexao is also used directly on the template. Each test first builds an Ambiente, which
 * supplies the data and program folders the paths resolve against. criarDeclaracao or
 * definirDeclaracao then sets the current declaration that caminhoBancoDeclaracao and AbreBanco
 * use. Failures are read back from g.gMsg and g.gErroAbertura, which AbreBanco fills through its
 * reference parameters. Most tests close gConn before calling AbreBanco again, so each open starts
 * from a closed connection.
 */
#include "Ambiente.h"
#include "Declaracoes.h"
#include "OutraConexao.h"

#include "platform/Pastas.h"
#include "shell/Geral.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Each private slot is one QtTest case. A slot ending in _data supplies the rows for the slot of
// the same name without the suffix.
class TstBanco : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void abreRegistro();
    void abreDeclaracaoComModelo();
    void modeloSobreBancoExistente();
    void bancoFaltandoNaoCriaArquivo();
    void bancoEmUsoDizPorque_data();
    void bancoEmUsoDizPorque();
    void declaracoesDistintas();
    void bancoAnteriorAtualizadoAoAbrir();
    void compactacaoMantemDados();
    void compactacaoSemPaginasLivres();
    void compactacaoRelataFalhaAoReabrir();
    void compactacaoComVacuumFalhando();
    void compactacaoComTransacaoAberta();
    void tabelaExisteNumaPaginaDanificada();
    void textoErro_data();
    void textoErro();
    void modeloTemTodasAsTabelas();
    void leiautesPadrao_data();
    void leiautesPadrao();
};

// Formatted CNPJ used as the key of every declaration here. Its fourteen digits without
// punctuation become part of the declaration database's file name.
static const QString Cnpj = QStringLiteral("11.222.333/0001-81");

void TstBanco::abreRegistro()
{
    Ambiente amb;
    Geral& g = geral();
    // The register file is already in the data folder before anything is opened.
    QVERIFY(QFile::exists(amb.caminhoDados(QStringLiteral("tobriv1.mdb"))));
    // With both flags false, AbreBanco opens the register (tobriv1.mdb) rather than a declaration
    // database.
    QVERIFY(AbreBanco(g.gMsg, false, false, g.gErroAbertura));
    QVERIFY(g.gConn->aberta());
    QCOMPARE(QFileInfo(g.gConn->caminho()).fileName(), QStringLiteral("tobriv1.mdb"));
    // The register starts with no declarations.
    QCOMPARE(g.gConn->escalar(QStringLiteral("SELECT count(*) FROM tbempresariosImportados")).toInt(), 0);
}

void TstBanco::abreDeclaracaoComModelo()
{
    Ambiente amb;
    Geral& g = geral();
    // definirDeclaracao only sets the current declaration. It creates no file, as
    // bancoFaltandoNaoCriaArquivo shows.
    definirDeclaracao(86, Cnpj, QDate(2005, 1, 1), QDate(2005, 12, 31));
    // Second flag true: the declaration's database is built by copying the template before it is
    // opened.
    QVERIFY(AbreBanco(g.gMsg, true, true, g.gErroAbertura));
    // The expected name is the prefix, then IN 86, the CNPJ digits 11222333000181, the start
    // 01012005 and the end 31122005 as ddMMyyyy, then .MDB. The space in the literal is removed,
    // so the comparison is against that exact concatenation.
    QCOMPARE(QFileInfo(g.gConn->caminho()).fileName(), QStringLiteral("TOBRI861122233300018101012005311220 05.MDB").remove(u' '));
    // The copy carries the template's standard layout rows.
    QVERIFY(g.gConn->escalar(QStringLiteral("SELECT count(*) FROM Tbleiautepadrao")).toInt() > 0);
    // The template itself is untouched.
    db::Conexao modelo;
    // A separate connection on caminhoModelo() shows that writes made through gConn went to the
    // copy and not to the template.
    QVERIFY(modelo.abrir(caminhoModelo()));
    QCOMPARE(modelo.escalar(QStringLiteral("SELECT count(*) FROM tbImportados")).toInt(), 0);
}

void TstBanco::modeloSobreBancoExistente()
{
    Ambiente amb;
    Geral& g = geral();
    // criarDeclaracao registers the declaration, writes its row into its own database and leaves
    // gConn open there, so the next line queries the declaration database.
    QVERIFY(criarDeclaracao(68, Cnpj, QDate(2001, 1, 1), QDate(2001, 6, 30)));
    QCOMPARE(g.gConn->escalar(QStringLiteral("SELECT count(*) FROM tbempresariosImportados")).toInt(), 1);
    // Closed so that AbreBanco does not find a connection already open.
    g.gConn->fechar();
    QVERIFY(AbreBanco(g.gMsg, true, true, g.gErroAbertura));
    // The template copy replaces the existing file completely: the one row written by
    // criarDeclaracao is gone.
    QCOMPARE(g.gConn->escalar(QStringLiteral("SELECT count(*) FROM tbempresariosImportados")).toInt(), 0);
    // The copy is staged through a *.copia file, and none may remain in the data folder
    // afterwards.
    QVERIFY(QDir(amb.dados()).entryList({QStringLiteral("*.copia")}).isEmpty());
}

void TstBanco::bancoFaltandoNaoCriaArquivo()
{
    Ambiente amb;
    Geral& g = geral();
    definirDeclaracao(86, Cnpj, QDate(2005, 1, 1), QDate(2005, 12, 31));
    // Declaration mode without the template copy requires the file to exist already, so this open
    // fails.
    QVERIFY(!AbreBanco(g.gMsg, true, false, g.gErroAbertura));
    // The same code is expected when compaction cannot reopen a database (see
    // compactacaoRelataFalhaAoReabrir).
    QCOMPARE(g.gErroAbertura, -2147467259.0);
    QCOMPARE(g.gMsg, QStringLiteral("cod.erro -2147467259\r\nmsg. Erro: Erro na abertura do banco de dados do Tobri.\r\n"
                                    "Arquivo não encontrado: ")
                         + caminhoBancoDeclaracao());
    // A failed open must not leave an empty file behind under the declaration's name.
    QVERIFY(!QFile::exists(caminhoBancoDeclaracao()));
}

// A declaration database another program holds: the message says the
// database's own reason, whether the opening itself could not read it or
// the upgrade of an older database could not write it.
void TstBanco::bancoEmUsoDizPorque_data()
{
    QTest::addColumn<bool>("anterior");   // made before the completed-run mark
    // The lock OutraConexao holds. It is stored as int so the data table needs no registered enum
    // type.
    QTest::addColumn<int>("trava");
    // An exclusive lock stops AbreBanco from even reading the database.
    QTest::newRow("trava exclusiva") << false << int(OutraConexao::Trava::Exclusiva);
    // A write lock still allows reading, but the upgrade of the older database cannot write.
    QTest::newRow("banco anterior, escrita de outro em curso") << true << int(OutraConexao::Trava::Escrita);
}

void TstBanco::bancoEmUsoDizPorque()
{
    QFETCH(bool, anterior);
    QFETCH(int, trava);
    Ambiente amb;
    Geral& g = geral();
    QVERIFY(criarDeclaracao(86, Cnpj, QDate(2005, 1, 1), QDate(2005, 12, 31)));
    // Dropping tbValidacaoConcluida is what makes AbreBanco treat this database as an older one
    // that needs upgrading.
    if (anterior)
        QVERIFY(g.gConn->executar(QStringLiteral("DROP TABLE tbValidacaoConcluida")));
    g.gConn->fechar();
    {
        // The other connection lives only inside this block. It is released at the closing brace,
        // before the reopen below.
        OutraConexao outra(caminhoBancoDeclaracao(), OutraConexao::Trava(trava));
        QVERIFY(outra.ativa());
        QVERIFY(!AbreBanco(g.gMsg, true, false, g.gErroAbertura));
        // Both rows end in the same code 70 and the same text, whichever step was blocked.
        QCOMPARE(g.gErroAbertura, 70.0);
        QCOMPARE(g.gMsg, QStringLiteral("cod.erro 70\r\nmsg. Erro: Erro na abertura do banco de dados do Tobri.\r\n"
                                        "Banco de dados em uso por outro acesso"));
        // A failed open leaves gConn closed, not half open.
        QVERIFY(!g.gConn->aberta());
    }
    // Free again, it opens (and an older one is brought up to date).
    QVERIFY2(AbreBanco(g.gMsg, true, false, g.gErroAbertura), qPrintable(g.gMsg));
    bool existe = false;
    // tabelaExiste reports success through its return value and the answer through existe. The
    // table being back proves the upgrade ran once the lock was gone.
    QVERIFY(g.gConn->tabelaExiste(QStringLiteral("tbValidacaoConcluida"), existe) && existe);
}

void TstBanco::declaracoesDistintas()
{
    Ambiente amb;
    Geral& g = geral();
    // The three declarations differ only in IN (68 versus 86) or in the end date, and each must
    // get its own file.
    QVERIFY(criarDeclaracao(68, Cnpj, QDate(2001, 1, 1), QDate(2001, 12, 31)));
    const QString a = caminhoBancoDeclaracao();
    QVERIFY(criarDeclaracao(86, Cnpj, QDate(2001, 1, 1), QDate(2001, 12, 31)));
    const QString b = caminhoBancoDeclaracao();
    QVERIFY(criarDeclaracao(86, Cnpj, QDate(2001, 1, 1), QDate(2001, 6, 30)));
    const QString c = caminhoBancoDeclaracao();
    QVERIFY(a != b && b != c && a != c);
    for (const QString& p : {a, b, c})
        QVERIFY(QFile::exists(p));
    g.gConn->fechar();
    // Back on the register, where each declaration has one row, so three rows in all.
    QVERIFY(AbreBanco(g.gMsg, false, false, g.gErroAbertura));
    QCOMPARE(g.gConn->escalar(QStringLiteral("SELECT count(*) FROM tbempresariosImportados")).toInt(), 3);
}

// A declaration database made by an earlier version (tbImportados without
// the digest columns) gets them when it is opened; its rows stay, and
// opening it again changes nothing.
void TstBanco::bancoAnteriorAtualizadoAoAbrir()
{
    Ambiente amb;
    Geral& g = geral();
    QVERIFY(criarDeclaracao(86, Cnpj, QDate(2005, 1, 1), QDate(2005, 12, 31)));
    // Rebuilds tbImportados in its older shape, without the digest columns, keeping the same
    // unique key.
    QVERIFY(g.gConn->executarScript(QStringLiteral(
        "DROP TABLE tbImportados;"
        "CREATE TABLE tbImportados (INarquivo INTEGER NOT NULL, CNPJ TEXT NOT NULL, periodoinicial TEXT NOT NULL, "
        "periodofinal TEXT NOT NULL, Tipo INTEGER NOT NULL, Situacao INTEGER, RegLidos INTEGER, RegCorretos INTEGER, "
        "RegErros INTEGER, NomeArquivo TEXT, ArquivoGerado TEXT  -- delivered data file\n);"
        "CREATE UNIQUE INDEX tbImportados_Chave ON tbImportados (INarquivo, CNPJ, periodoinicial, periodofinal, Tipo);")));
    // A row that must survive the upgrade. Tipo 6 is used below to find it again.
    QVERIFY(g.gConn->executar(QStringLiteral("INSERT INTO tbImportados (INarquivo, CNPJ, periodoinicial, periodofinal, "
                                             "Tipo, Situacao) VALUES (86, 'x', '2005-01-01', '2005-12-31', 6, 0)")));
    const QString colunas = QStringLiteral("SELECT group_concat(name, ' ') FROM pragma_table_info('tbImportados')");
    const QString anteriores = g.gConn->escalar(colunas).toString();
    QVERIFY(!anteriores.contains(QStringLiteral("Digesto")));
    // Two passes: the first adds the columns, the second must find them present and change
    // nothing.
    for (int vez = 0; vez < 2; ++vez) {
        QVERIFY2(AbreBanco(g.gMsg, true, false, g.gErroAbertura), qPrintable(g.gMsg));
        // Exactly two columns are appended, in this order. A second pass adding them again would
        // break this comparison.
        QCOMPARE(g.gConn->escalar(colunas).toString(), anteriores + QStringLiteral(" DigestoCopia DigestoLay"));
        // The old row keeps Situacao 0 and gets NULL in the new column, shown here as 'nulo'.
        QCOMPARE(g.gConn->escalar(QStringLiteral("SELECT Situacao || ' ' || ifnull(DigestoCopia, 'nulo') FROM "
                                                 "tbImportados WHERE Tipo = 6"))
                     .toString(),
                 QStringLiteral("0 nulo"));
    }
}

void TstBanco::compactacaoMantemDados()
{
    Ambiente amb;
    Geral& g = geral();
    QVERIFY(criarDeclaracao(86, Cnpj, QDate(2005, 1, 1), QDate(2005, 12, 31)));
    QVERIFY(g.gConn->executar(QStringLiteral("CREATE TABLE grande (x TEXT)")));
    // Two hundred rows of 1000 characters take roughly 200 KB. Deleting all but ten leaves many
    // free pages, so the compacted file must come out smaller.
    for (int i = 0; i < 200; ++i)
        QVERIFY(g.gConn->executar(QStringLiteral("INSERT INTO grande VALUES (?)"), {QString(1000, u'x')}));
    QVERIFY(g.gConn->executar(QStringLiteral("DELETE FROM grande WHERE rowid > 10")));
    const qint64 antes = QFileInfo(caminhoBancoDeclaracao()).size();
    // Fun_CompactaBanco works on the database gConn holds and leaves gConn open on it again
    // afterwards.
    QVERIFY(Fun_CompactaBanco());
    QVERIFY(g.gConn->aberta());
    QCOMPARE(g.gConn->escalar(QStringLiteral("SELECT count(*) FROM grande")).toInt(), 10);
    QCOMPARE(g.gConn->escalar(QStringLiteral("SELECT count(*) FROM tbempresariosImportados")).toInt(), 1);
    QVERIFY(QFileInfo(caminhoBancoDeclaracao()).size() < antes);
    // The scratch file uses the name tobriv1Tmp.mdb even when a declaration database is compacted,
    // and it must be removed after success.
    QVERIFY(!QFile::exists(amb.caminhoDados(QStringLiteral("tobriv1Tmp.mdb"))));
}

void TstBanco::compactacaoSemPaginasLivres()
{
    Ambiente amb;
    Geral& g = geral();
    QVERIFY(criarDeclaracao(86, Cnpj, QDate(2005, 1, 1), QDate(2005, 12, 31)));
    // After this first pass the freelist is empty, so the second pass below compacts a database
    // with nothing to reclaim.
    QVERIFY(Fun_CompactaBanco()); // the template's free pages go
    QCOMPARE(g.gConn->escalar(QStringLiteral("PRAGMA freelist_count")).toInt(), 0);
    QVERIFY(g.gConn->executar(QStringLiteral("CREATE TABLE t (x TEXT)")));
    QVERIFY(g.gConn->executar(QStringLiteral("INSERT INTO t VALUES ('a')")));
    // Compaction must still succeed and keep both the new table and the declaration row when there
    // are no free pages.
    QVERIFY(Fun_CompactaBanco());
    QVERIFY(g.gConn->aberta());
    QCOMPARE(g.gConn->escalar(QStringLiteral("SELECT x FROM t")).toString(), QStringLiteral("a"));
    QCOMPARE(g.gConn->escalar(QStringLiteral("SELECT count(*) FROM tbempresariosImportados")).toInt(), 1);
    QVERIFY(!QFile::exists(amb.caminhoDados(QStringLiteral("tobriv1Tmp.mdb"))));
}

void TstBanco::compactacaoRelataFalhaAoReabrir()
{
    Ambiente amb;
    Geral& g = geral();
    QVERIFY(criarDeclaracao(86, Cnpj, QDate(2005, 1, 1), QDate(2005, 12, 31)));
    // The database vanished behind the program's back.
    g.gConn->fechar();
    // Removing the file after closing gConn means the reopen step of the compaction has nothing to
    // open.
    QVERIFY(QFile::remove(caminhoBancoDeclaracao()));
    QVERIFY(!Fun_CompactaBanco());
    // The failure code is the one AbreBanco gives for a missing file, so the error comes from the
    // reopen and not from the compaction itself.
    QCOMPARE(g.gErroAbertura, -2147467259.0);
    // A failed reopen must not recreate the database as an empty file.
    QVERIFY(!QFile::exists(caminhoBancoDeclaracao()));
    QVERIFY(!QFile::exists(amb.caminhoDados(QStringLiteral("tobriv1Tmp.mdb"))));
}

void TstBanco::compactacaoComVacuumFalhando()
{
    Ambiente amb;
    Geral& g = geral();
    QVERIFY(criarDeclaracao(86, Cnpj, QDate(2005, 1, 1), QDate(2005, 12, 31)));
    QVERIFY(g.gConn->executar(QStringLiteral("CREATE TABLE t (x TEXT)")));
    for (int i = 0; i < 50; ++i)
        QVERIFY(g.gConn->executar(QStringLiteral("INSERT INTO t VALUES (?)"), {QString(1000, u'x')}));
    // Leaves one row and about fifty freed pages, so a successful run would change the file size
    // checked at the end.
    QVERIFY(g.gConn->executar(QStringLiteral("DELETE FROM t WHERE rowid > 1")));
    const qint64 antes = QFileInfo(caminhoBancoDeclaracao()).size();
    // Something in the way of the scratch file: VACUUM INTO cannot write it.
    QVERIFY(QDir(amb.dados()).mkdir(QStringLiteral("tobriv1Tmp.mdb")));
    // Cleared so the checks below see only the message from this call.
    g.gMsg.clear();
    QVERIFY(!Fun_CompactaBanco());
    // Compaction errors use the textoErro layout, with the procedure name as the suffix.
    QVERIFY2(g.gMsg.startsWith(QStringLiteral("cod.erro ")) && g.gMsg.endsWith(QStringLiteral(" (Fun_CompactaBanco)")),
             qPrintable(g.gMsg));
    // When VACUUM INTO cannot write its target, the original stays open, its data untouched and
    // its size unchanged.
    QVERIFY(g.gConn->aberta());
    QCOMPARE(g.gConn->escalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
    QCOMPARE(QFileInfo(caminhoBancoDeclaracao()).size(), antes);
}

void TstBanco::compactacaoComTransacaoAberta()
{
    Ambiente amb;
    Geral& g = geral();
    QVERIFY(criarDeclaracao(86, Cnpj, QDate(2005, 1, 1), QDate(2005, 12, 31)));
    QVERIFY(g.gConn->executar(QStringLiteral("CREATE TABLE t (x TEXT)")));
    // The transaction stays open on gConn when compaction is requested.
    QVERIFY(g.gConn->iniciarTransacao());
    QVERIFY(g.gConn->executar(QStringLiteral("INSERT INTO t VALUES ('a')")));
    // A caller's fault: reported, nothing rolled back, nothing compacted.
    QVERIFY(!Fun_CompactaBanco());
    QVERIFY2(g.gMsg.contains(QStringLiteral("Transação aberta")) && g.gMsg.endsWith(QStringLiteral(" (Fun_CompactaBanco)")),
             qPrintable(g.gMsg));
    // Compaction neither closed the connection nor ended the transaction.
    QVERIFY(g.gConn->aberta() && g.gConn->emTransacao());
    // Committing now proves the insert was still pending in the caller's transaction.
    QVERIFY(g.gConn->confirmar());
    g.gConn->fechar();
    // A local error variable, so g.gErroAbertura is not overwritten here.
    double erro = 0;
    // The committed row survives a full close and reopen.
    QVERIFY(AbreBanco(g.gMsg, true, false, erro));
    QCOMPARE(g.gConn->escalar(QStringLiteral("SELECT x FROM t")).toString(), QStringLiteral("a"));
    QVERIFY(!QFile::exists(amb.caminhoDados(QStringLiteral("tobriv1Tmp.mdb"))));
}

void TstBanco::tabelaExisteNumaPaginaDanificada()
{
    Ambiente amb;
    QVERIFY(criarDeclaracao(86, Cnpj, QDate(2005, 1, 1), QDate(2005, 12, 31)));
    geral().gConn->fechar();
    db::Conexao c;
    QVERIFY(c.abrir(caminhoBancoDeclaracao()));
    // Preset to true so that the checks show tabelaExiste overwrote it.
    bool existe = true;
    db::Erro e;
    // A missing table is not an error: the call returns true, existe becomes false and e stays ok.
    QVERIFY(c.tabelaExiste(QStringLiteral("nenhuma"), existe, &e));
    QVERIFY(!existe && e.ok());
    // The name is matched without regard to case.
    QVERIFY(c.tabelaExiste(QStringLiteral("TBIMPORTADOS"), existe, &e));
    QVERIFY(existe);
    // Corrupts the schema on disk while c is still open on the same file.
    CONFERE(danificarEsquema(caminhoBancoDeclaracao()));
    existe = true;
    // On a damaged schema the call returns false, resets existe to false and fills e with
    // db::ErroBanco and a description.
    QVERIFY(!c.tabelaExiste(QStringLiteral("tbImportados"), existe, &e));
    QVERIFY(!existe);
    QCOMPARE(e.numero, db::ErroBanco);
    QVERIFY2(e.descricao.contains(QStringLiteral("Arquivo do banco de dados danificado")), qPrintable(e.descricao));
}

void TstBanco::textoErro_data()
{
    QTest::addColumn<double>("numero");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("procedimento");
    QTest::addColumn<QString>("esperado");
    // Layout: "cod.erro N", CRLF, "msg. Erro: " and the description, then " (procedure)". The
    // double is printed without decimals.
    QTest::newRow("com procedimento") << -2147217865.0 << "sem tabela" << "GravaDetalhe"
                                      << "cod.erro -2147217865\r\nmsg. Erro: sem tabela (GravaDetalhe)";
    // With an empty procedure the parenthesised suffix is left out.
    QTest::newRow("sem procedimento") << 70.0 << "em uso" << ""
                                      << "cod.erro 70\r\nmsg. Erro: em uso";
}

void TstBanco::textoErro()
{
    QFETCH(double, numero);
    QFETCH(QString, descricao);
    QFETCH(QString, procedimento);
    // The :: prefix reaches the free function, which this slot of the same name would otherwise
    // hide.
    QTEST(::textoErro(numero, descricao, procedimento), "esperado");
}

void TstBanco::modeloTemTodasAsTabelas()
{
    Ambiente amb;
    db::Conexao c;
    QVERIFY(c.abrir(caminhoModelo()));
    // The sixteen tables every declaration database inherits from the template.
    const QStringList tabelas{
        "tbempresariosImportados", "tbImportados", "TbleiauteDIG", "Tbleiautepadrao", "tbTipoArquivos",
        "TbDescricaoErro", "TbErrosImportacao", "tbDetalheErros", "tbSituacaoValidacao",
        "tbLancamentosAcumulados", "tbSaldoFinal", "tbSaldoInicial", "tbLancamentoXsaldo",
        "tbContasVinculadas", "TbPlanocontasPadrao", "tbAcompanhamento"};
    for (const QString& t : tabelas) {
        bool existe = false;
        QVERIFY2(c.tabelaExiste(t, existe) && existe, qPrintable(t));
    }
    // Unique keys: the register key and the import status key.
    const QString ins = QStringLiteral(
        "INSERT INTO tbempresariosImportados (INarquivo, CNPJ, periodoinicial, periodofinal, Nome) VALUES (86,'x','2005-01-01','2005-12-31',?)");
    // The second insert differs from the first only in Nome and is rejected, so the unique key
    // lies in the other four columns.
    QVERIFY(c.executar(ins, {QStringLiteral("a")}));
    db::Erro e;
    QVERIFY(!c.executar(ins, {QStringLiteral("b")}, &e));
    QCOMPARE(e.numero, db::ErroBanco);
    const QString imp = QStringLiteral(
        "INSERT INTO tbImportados (INarquivo, CNPJ, periodoinicial, periodofinal, Tipo, Situacao) VALUES (86,'x','2005-01-01','2005-12-31',1,?)");
    // Same key columns with a different Situacao are rejected, so Situacao is not part of that
    // key.
    QVERIFY(c.executar(imp, {90}));
    QVERIFY(!c.executar(imp, {777}, &e));
    QCOMPARE(e.numero, db::ErroBanco);
    c.desfazer();
    // Every file type has its name and abbreviation; every status its text.
    QCOMPARE(c.escalar(QStringLiteral("SELECT count(*) FROM tbTipoArquivos WHERE length(NomeAbrev) = 5")).toInt(), 9);
    // Each status code listed needs at least one description row.
    for (int s : {0, 53, 54, 55, 56, 57, 90, 100, 777})
        QVERIFY2(c.escalar(QStringLiteral("SELECT count(*) FROM TbDescricaoErro WHERE CodigoResultadoImportacao = ?"), {s}).toInt() > 0,
                 qPrintable(QString::number(s)));
    // The standard chart must have at least forty accounts with codes of six characters or fewer.
    QVERIFY(c.escalar(QStringLiteral("SELECT count(*) FROM TbPlanocontasPadrao WHERE length(Codconta) <= 6")).toInt() >= 40);
}

void TstBanco::leiautesPadrao_data()
{
    // The IN number, the file type, and the Codsequ values the layout must have, in order.
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QList<int>>("ids");
    // Shared lists for the rows whose layouts have the same field sequence.
    const QList<int> cartas68{1, 2, 3, 7}, codigos68{1, 2, 4, 7};
    const QList<int> lanc68{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, lanc86{1, 2, 3, 4, 5, 6, 7, 8, 9};
    const QList<int> saldos{1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("68/1") << 68 << 1 << cartas68;
    QTest::newRow("68/2") << 68 << 2 << cartas68;
    QTest::newRow("68/3") << 68 << 3 << codigos68;
    QTest::newRow("68/4") << 68 << 4 << codigos68;
    QTest::newRow("68/5") << 68 << 5 << codigos68;
    QTest::newRow("68/6") << 68 << 6 << lanc68;
    QTest::newRow("68/7") << 68 << 7 << lanc68;
    QTest::newRow("68/8") << 68 << 8 << saldos;
    QTest::newRow("68/9") << 68 << 9 << saldos;
    // No rows for IN 86 with types 4 and 5 are checked here.
    QTest::newRow("86/1") << 86 << 1 << QList<int>{1, 3, 5, 6, 7};
    QTest::newRow("86/2") << 86 << 2 << QList<int>{1, 3, 5, 6, 7};
    QTest::newRow("86/3") << 86 << 3 << QList<int>{1, 4, 7};
    QTest::newRow("86/6") << 86 << 6 << lanc86;
    QTest::newRow("86/7") << 86 << 7 << lanc86;
    QTest::newRow("86/8") << 86 << 8 << saldos;
    QTest::newRow("86/9") << 86 << 9 << saldos;
}

void TstBanco::leiautesPadrao()
{
    QFETCH(int, in);
    QFETCH(int, tipo);
    QFETCH(QList<int>, ids);
    Ambiente amb;
    db::Conexao c;
    QVERIFY(c.abrir(caminhoModelo()));
    db::Consulta q(c);
    QVERIFY(q.preparar(QStringLiteral(
        "SELECT Codsequ, NomeReduzido, PosicaoInicial, Tamanho, Decimais, tipo, NomeCampo FROM Tbleiautepadrao "
        "WHERE INarquivo = ? AND TipoArquivo = ? ORDER BY Codsequ")));
    // Positional values bind to the two ? in order: IN first, then file type.
    QVERIFY(q.executar({in, tipo}));
    QList<int> vistos;
    QSet<QString> curtos;
    // Where the next field must start. Fields are contiguous from 1, so a first field of size 14
    // puts the second at 15.
    int proximo = 1;
    while (q.proximo()) {
        vistos << q.valor(0).toInt();
        const QString curto = q.valor(1).toString();
        // Short names must be non-empty, at most 15 characters, and unique within one layout.
        QVERIFY(!curto.isEmpty() && curto.size() <= 15);
        QVERIFY2(!curtos.contains(curto), qPrintable(curto));
        curtos.insert(curto);
        QCOMPARE(q.valor(2).toInt(), proximo);  // starts contiguous from 1
        const int tamanho = q.valor(3).toInt();
        QVERIFY(tamanho > 0);
        proximo += tamanho;
        const QString t = q.valor(5).toString();
        // Only two field types exist. A NUMERIC field is always 17 wide with 2 decimals.
        QVERIFY(t == QLatin1String("ASCII") || t == QLatin1String("NUMERIC"));
        if (t == QLatin1String("NUMERIC")) {
            QCOMPARE(tamanho, 17);
            QCOMPARE(q.valor(4).toInt(), 2);
        }
        // No apostrophe may appear in a field name.
        QVERIFY(!q.valor(6).toString().contains(u'\''));
    }
    // The Codsequ sequence must match the expected list exactly, with no gaps or extras.
    QCOMPARE(vistos, ids);
    // Every type 6 layout must carry these four short names.
    if (tipo == 6)
        for (const char* n : {"CodConta", "Contrapartida", "Valor", "IndDC"})
            QVERIFY2(curtos.contains(QString::fromLatin1(n)), n);
    // IN 86's type 6 layout also needs the cost field.
    if (in == 86 && tipo == 6)
        QVERIFY(curtos.contains(QStringLiteral("CodCustoDesp")));
}

// QTEST_MAIN provides main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TstBanco)
#include "tst_banco.moc"
