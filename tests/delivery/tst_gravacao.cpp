// Recording of the delivery set: the precondition, the files written (names
// and bytes), the identifier file, what is left out, and the failures that
// must leave everything as it was.
#include "Ambiente.h"
#include "Conferir.h"
#include "FixtureEntrega.h"
#include "OutraConexao.h"

#include "delivery/frmConfirmaGravacao.h"
#include "delivery/frmDestinoArquivo.h"
#include "delivery/motor/Acompanhamento.h"
#include "delivery/motor/Gravacao.h"
#include "import/motor/Arquivos.h"
#include "import/motor/Tabelas.h"
#include "platform/ArquivoDuravel.h"
#include "platform/Formularios.h"
#include "platform/Pastas.h"
#include "shell/Geral.h"
#include "shell/GradeDeclaracoes.h"
#include "shell/Servicos.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <optional>

using namespace fixture;

namespace {

// The types 1, 6 and 8 of five records each recorded into `destino`, then
// validated again (status 0), as before a second recording.
void gravadaEValidadaDeNovo(const QString& destino)
{
    // Records a full set first so the destination holds an earlier recording. Callers compare the
    // folder with it after a refused second attempt. The types 1, 6 and 8 each get five records
    // (centavos(5)), which is why the damage cases below count from 5 records and a 0,15 total.
    QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim, Nome));
    for (int t : {1, 6, 8})
        QVERIFY(importado(t, 0, centavos(5)));
    QVERIFY(QDir().mkpath(destino));
    geral().gDestino = destino;
    QVERIFY2(entrega::gravarEntrega(), qPrintable(geral().gMsg));
    // The UPDATE has no WHERE, so every row of tbImportados goes back to status 0 with a single
    // blank in ArquivoGerado. That puts them in the validated state the precondition accepts, and
    // the blank is the value the tests compare with arquivoGerado after a refusal.
    QVERIFY(geral().gConn->executar(QStringLiteral("UPDATE tbImportados SET Situacao = 0, ArquivoGerado = ' '")));
}

} // namespace

// Each slot builds its own Ambiente, so no case depends on another's declaration, database or
// folders. Each _data slot feeds rows to the slot of the same name.
class TstGravacao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void precondicao_data();
    void precondicao();
    void conjuntoGravado_data();
    void conjuntoGravado();
    void copiaAntigaNaoEntregue();
    void falhaNaoMarcaNada_data();
    void falhaNaoMarcaNada();
    void copiaAlteradaRecusada_data();
    void copiaAlteradaRecusada();
    void semDigestoRecusado_data();
    void semDigestoRecusado();
    void pastaDeDadosMovida();
    void segundaGravacaoComMenosTipos();
    void bancoDanificado();
    void commitRecusado();
    void totalArredondadoAoCentavo_data();
    void totalArredondadoAoCentavo();
    void cadeiaDeJanelas();
    void destinoComBrancoNoFim_data();
    void destinoComBrancoNoFim();
    void nomeIlegivel_data();
    void nomeIlegivel();
    void bancoAusente();
    void bancoEmUso();
};

// Statuses as "type:status" pairs; the message expected for recording and
// for the tracking report (which accepts only 100).
void TstGravacao::precondicao_data()
{
    // In the rows shown, the tracking report is allowed only when types 1, 6 and 8 are all at 100.
    // Type 2 at 90 does not block it, as "gravado, auxiliar não" shows.
    QTest::addColumn<QString>("situacoes");
    QTest::addColumn<QString>("gravacao");
    QTest::addColumn<QString>("acompanhamento");
    const QString geral = entrega::MsgPrecondicaoGeral;
    const QString aux = entrega::MsgPrecondicaoAuxiliar;
    const QString acomp = QStringLiteral("Imprimir Relatório de Acompanhamento após gravação dos arquivos.");
    QTest::newRow("nada importado") << "" << geral << acomp;
    // Without a type 2 row, the statuses of types 7 and 9 (777 and 90 here) do not block
    // recording.
    QTest::newRow("geral validado, sem plano auxiliar") << "1:0 6:0 8:0 7:777 9:90" << "" << acomp;
    QTest::newRow("plano auxiliar importado sem validar") << "1:0 2:90 6:0 8:0" << "" << acomp;
    QTest::newRow("plano auxiliar validado, saldos auxiliares ausentes") << "1:0 2:0 6:0 7:0 8:0" << aux << acomp;
    // With type 9 also unvalidated, the auxiliary message is given even though type 8 sits at 90.
    // The next row, with 9 at 0 and 8 at 90, gets the general one.
    QTest::newRow("saldos geral e auxiliar sem validar: vale o tipo 9")
        << "1:0 2:0 6:0 7:0 8:90 9:90" << aux << acomp;
    QTest::newRow("lançamentos auxiliares e saldos gerais sem validar: vale o tipo 8")
        << "1:0 2:0 6:0 7:90 8:90 9:0" << geral << acomp;
    // A finding status on the entries (53) blocks with the general message, as an unvalidated type
    // 6 would.
    QTest::newRow("achado da validação bloqueia") << "1:0 6:53 8:0" << geral << acomp;
    QTest::newRow("achado nos saldos auxiliares") << "1:0 2:0 6:0 7:0 8:0 9:55" << aux << acomp;
    // A set already recorded passes both checks, so it can be recorded again.
    QTest::newRow("gravado antes") << "1:100 2:100 6:100 7:100 8:100 9:100" << "" << "";
    QTest::newRow("gravado, auxiliar não") << "1:100 2:90 6:100 8:100" << "" << "";
    QTest::newRow("gravado em parte") << "1:100 6:0 8:100" << "" << acomp;
}

// Both check functions return true in every row, so the verdict is the message alone: empty means
// the step may go ahead. The extra instruction 68 row shares the CNPJ and period, so it proves the
// checks filter on the instruction too.
void TstGravacao::precondicao()
{
    QFETCH(QString, situacoes);
    QFETCH(QString, gravacao);
    QFETCH(QString, acompanhamento);
    Ambiente amb;
    QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim));
    // section splits a pair such as "6:53" into type 6 and status 53. Each row gets one record of
    // one cent, since the checks read only statuses.
    for (const QString& par : situacoes.split(u' ', Qt::SkipEmptyParts))
        QVERIFY(importado(par.section(u':', 0, 0).toInt(), par.section(u':', 1, 1).toInt(), centavos(1)));
    // A row of another declaration in the same table does not count.
    QVERIFY(geral().gConn->executar(
        QStringLiteral("INSERT INTO tbImportados (INarquivo, CNPJ, periodoinicial, periodofinal, Tipo, Situacao) "
                       "VALUES (68, ?, ?, ?, 8, 0)"),
        {Cnpj, dataIso(Inicio), dataIso(Fim)}));

    // Seeding with "x" makes an expected empty message prove the function cleared it, rather than
    // leaving the argument untouched.
    QString mensagem = QStringLiteral("x");
    QVERIFY(entrega::Verifica_Importados(mensagem));
    QCOMPARE(mensagem, gravacao);
    // Seeded again for the second check, for the same reason.
    mensagem = QStringLiteral("x");
    QVERIFY(entrega::Verifica_ImportadosAcompanhamento(mensagem));
    QCOMPARE(mensagem, acompanhamento);
}

// Each case: instruction, statuses, the staging values, and the expected
// abbreviations in the file names and identifier records.
void TstGravacao::conjuntoGravado_data()
{
    // Each line of registros01 is "01", the instruction, the abbreviation, the record count in 8
    // digits and the total in cents in 20 digits, then CR LF. For example, LANCG under 86 has 6
    // records of 1 to 6 cents, giving count 00000006 and total 21.
    QTest::addColumn<int>("in");
    QTest::addColumn<QString>("situacoes");
    QTest::addColumn<QStringList>("abreviacoes");
    QTest::addColumn<QByteArray>("registros01");

    // 86: type 3 takes the name of row 4 (CENTD) and the identifier CENCD;
    // type t has t records of 1 to t cents: the entries total 0,21, the
    // balances' debits 0,36.
    QTest::newRow("instrução 86") << 86 << "1:0 3:0 6:0 8:100" << QStringList{"PLCOG", "CENTD", "LANCG", "SALMG"}
                                  << QByteArray("0186PLCOG0000000100000000000000000000\r\n"
                                                "0186CENCD0000000300000000000000000000\r\n"
                                                "0186LANCG0000000600000000000000000021\r\n"
                                                "0186SALMG0000000800000000000000000036\r\n");
    // 68: every type; the auxiliary entries' staging row holds their total.
    QTest::newRow("instrução 68") << 68 << "1:0 2:0 3:0 4:0 5:0 6:0 7:0 8:0 9:0"
                                  << QStringList{"PLCOG", "PLCOA", "CENTC", "CENTD", "HISTP", "LANCG", "LANCA",
                                                 "SALMG", "SALMA"}
                                  << QByteArray("0168PLCOG0000000100000000000000000000\r\n"
                                                "0168PLCOA0000000200000000000000000000\r\n"
                                                "0168CENTC0000000300000000000000000000\r\n"
                                                "0168CENTD0000000400000000000000000000\r\n"
                                                "0168HISTP0000000500000000000000000000\r\n"
                                                "0168LANCG0000000600000000000000000021\r\n"
                                                "0168LANCA0000000700000000000000000028\r\n"
                                                "0168SALMG0000000800000000000000000036\r\n"
                                                "0168SALMA0000000900000000000000000045\r\n");
}

// gravarConjunto reports the names it wrote: every .fmt in type order, then every .txt, then the
// identifier. The folder must hold exactly those names, so the stale identifier seeded below is
// replaced, not kept beside the new one.
void TstGravacao::conjuntoGravado()
{
    QFETCH(int, in);
    QFETCH(QString, situacoes);
    QFETCH(QStringList, abreviacoes);
    QFETCH(QByteArray, registros01);
    Ambiente amb;
    QVERIFY(criarDeclaracao(static_cast<qint16>(in), Cnpj, Inicio, Fim, Nome));
    QList<int> tipos;
    for (const QString& par : situacoes.split(u' ', Qt::SkipEmptyParts)) {
        const int tipo = par.section(u':', 0, 0).toInt();
        tipos << tipo;
        QVERIFY(importado(tipo, par.section(u':', 1, 1).toInt(), centavos(tipo)));  // type t has t records
    }
    const QString destino = amb.caminhoDados(QStringLiteral("Entrega ORV"));
    QVERIFY(QDir().mkpath(destino));
    // An earlier recording in the folder is overwritten without asking.
    const QString prefixo = QStringLiteral("11222333000181-TOBRI-") + QString::number(in);
    // The identifier's name puts "00" where data files put the abbreviation. The period is written
    // as start and end dates in yyyyMMdd.
    const QString identificador = prefixo + QStringLiteral("-00-2025010120251231.txt");
    QVERIFY(gravarArquivo(caminhoEm(destino, identificador), "antigo"));
    // The trailing separator must not change the paths stored in ArquivoGerado. Below they are
    // compared with paths built from the folder without it.
    geral().gDestino = destino + QStringLiteral("/");

    QStringList gravados;
    QVERIFY2(entrega::gravarConjunto(Nome, &gravados), qPrintable(geral().gMsg));

    QStringList esperados;
    for (const QString& a : abreviacoes)
        esperados << prefixo + u'-' + a + QStringLiteral("-2025010120251231.fmt");
    for (const QString& a : abreviacoes)
        esperados << prefixo + u'-' + a + QStringLiteral("-2025010120251231.txt");
    esperados << identificador;
    QCOMPARE(gravados, esperados);
    QStringList naPasta = esperados;
    naPasta.sort();
    QCOMPARE(arquivosEm(destino), naPasta);

    // tipos and abreviacoes are paired by index, so each row lists its statuses in the order of
    // its abbreviations. A type already at 100 (8 in the first row) is written again and stays
    // 100.
    for (qsizetype i = 0; i < tipos.size(); ++i) {
        const int tipo = tipos.at(i);
        const QString base = caminhoEm(destino, prefixo + u'-' + abreviacoes.at(i) + QStringLiteral("-2025010120251231"));
        QCOMPARE(lerArquivo(base + QStringLiteral(".fmt")), layDoTipo(tipo));
        QCOMPARE(lerArquivo(base + QStringLiteral(".txt")), dadosDoTipo(tipo, centavos(tipo)));
        QCOMPARE(situacao(tipo).toInt(), 100);
        QCOMPARE(arquivoGerado(tipo), base + QStringLiteral(".txt"));
    }

    // The company name is expected as single-byte Latin-1 codes, not UTF-8.
    QByteArray nome = QByteArray("Com\xe9rcio de Pe\xe7" "as S\xe3o Jo\xe3o Ltda");
    // Header record: "00", the 14 CNPJ digits, the name padded with blanks to 60, then start and
    // end dates as ddMMyyyy, then CR LF.
    QByteArray esperado = "0011222333000181" + nome.leftJustified(60, ' ') + "0101202531122025\r\n";
    esperado += registros01;
    // Trailer: "99", the line count in 8 digits, and the version text. The count is the types plus
    // the header and the trailer, e.g. 4 types give 00000006.
    esperado += "99" + QByteArray::number(tipos.size() + 2).rightJustified(8, '0') + versao().toLatin1() + "\r\n";
    QCOMPARE(lerArquivo(caminhoEm(destino, identificador)), esperado);
}

// A type re-imported with errors keeps its earlier clean copy in the data
// folder; it is neither delivered nor listed. Nor is a copy whose row is gone.
void TstGravacao::copiaAntigaNaoEntregue()
{
    Ambiente amb;
    // A 70-character name checks that the header cuts it to 60.
    QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim, QString(70, u'N')));
    QVERIFY(importado(1, 0, centavos(2)));
    QVERIFY(importado(2, 0, centavos(2)));
    QVERIFY(importado(6, 0, centavos(3)));
    // Status 777 is a finding, so type 7 is left out of the set and the identifier.
    QVERIFY(importado(7, 777, centavos(4)));
    QVERIFY(importado(8, 0, centavos(5)));
    // Type 9 gets a copy and a .lay in the data folder but no status row, so it must not be
    // delivered either.
    QVERIFY(gravarArquivo(motor::caminhoCopiaAceita(9), dadosDoTipo(9, centavos(3))));
    QVERIFY(gravarArquivo(motor::caminhoLay(9), layDoTipo(9)));
    const QString destino = amb.caminhoDados(QStringLiteral("destino"));
    QVERIFY(QDir().mkpath(destino));
    geral().gDestino = destino;

    QVERIFY2(entrega::gravarConjunto(QString(70, u'N')), qPrintable(geral().gMsg));

    const QStringList naPasta = arquivosEm(destino);
    // Four types are delivered (1, 2, 6 and 8), each as a .fmt and a .txt, plus the identifier: 9
    // files.
    QCOMPARE(naPasta.size(), 4 * 2 + 1);
    for (const QString& n : naPasta)
        QVERIFY2(!n.contains(QLatin1String("LANCA")) && !n.contains(QLatin1String("SALMA")), qPrintable(n));
    // The type left out keeps its finding status; recording does not touch it.
    QCOMPARE(situacao(7).toInt(), 777);
    const QByteArray id = lerArquivo(caminhoEm(destino, QStringLiteral("11222333000181-TOBRI-86-00-2025010120251231.txt")));
    const QList<QByteArray> linhas = id.split('\n');
    QCOMPARE(linhas.size(), 7);  // six lines and the empty rest after the last CR LF
    QCOMPARE(linhas.at(0).size(), 93);  // 92 and the CR: the name cut at 60
    // The name starts at offset 16, after "00" and the 14 CNPJ digits.
    QCOMPARE(linhas.at(0).mid(16, 60), QByteArray(60, 'N'));
    QCOMPARE(linhas.at(1).left(9), QByteArray("0186PLCOG"));
    QCOMPARE(linhas.at(2).left(9), QByteArray("0186PLCOA"));
    QCOMPARE(linhas.at(3).left(9), QByteArray("0186LANCG"));
    QCOMPARE(linhas.at(4).left(9), QByteArray("0186SALMG"));
    // The trailer counts six lines: the header, four type records and itself.
    QVERIFY(linhas.at(5).startsWith("9900000006"));
}

// The free-space hook, set for one scope.
struct Medidor {
    // The hook is taken by value and moved in. The class cannot be copied, so a single object
    // clears it. std::optional lets a case install one or not.
    explicit Medidor(MedidorEspaco m) { definirMedidorEspaco(std::move(m)); }
    ~Medidor() { definirMedidorEspaco(nullptr); }
    Medidor(const Medidor&) = delete;
    Medidor& operator=(const Medidor&) = delete;
};

// A failure leaves the statuses, the earlier files of the folder and the
// folder's other names as they were, with a message saying nothing was done.
void TstGravacao::falhaNaoMarcaNada_data()
{
    // %1 and %2 are filled in by the test with the destination and the system text of the errno
    // the case provokes. A null mensagem means only the ending "Gravação não efetuada." is
    // checked.
    QTest::addColumn<QString>("causa");
    QTest::addColumn<QString>("mensagem");
    const QString midia = QStringLiteral("Mídia não acessível.\r\nGravação não efetuada.");
    // A folder in the way of a temporary name: the message names it.
    QTest::newRow("arquivo de dados não pode ser criado") << "bloqueio" << QStringLiteral(
        "O arquivo temporário 11222333000181-TOBRI-86-SALMG-2025010120251231.txt.gravando não pôde ser criado na "
        "pasta %1 (%2). Há na pasta um item com esse nome: remova-o ou renomeie-o e grave novamente.\r\n"
        "Gravação não efetuada.");
    // A folder never created and one removed during the space check both end with the media
    // message.
    QTest::newRow("pasta inexistente") << "inexistente" << midia;
    QTest::newRow("pasta removida antes do teste de espaço") << "removida" << midia;
    // The space hook reports one byte less than the whole set needs.
    QTest::newRow("espaço para um byte a menos") << "espaco" << QStringLiteral(
        "O dispositivo não possui espaço suficiente.\r\nGravação não efetuada.");
    // The accepted copy of type 8 is deleted; only the message's ending is fixed.
    QTest::newRow("cópia aceita removida") << "copia" << QString();
    // The identifier is put in place last: the files already renamed go back.
    QTest::newRow("identificador não pode ser colocado") << "identificador" << QStringLiteral(
        "O novo arquivo identificador 11222333000181-TOBRI-86-00-2025010120251231.txt.pronto não pôde receber o seu "
        "nome, 11222333000181-TOBRI-86-00-2025010120251231.txt, na pasta %1 (%2). Há na pasta um item com esse nome: "
        "remova-o ou renomeie-o e grave novamente.\r\nGravação não efetuada.");
    QTest::newRow("arquivo de dados não pode ser colocado") << "colocar" << QStringLiteral(
        "O novo arquivo 11222333000181-TOBRI-86-SALMG-2025010120251231.txt.gravando não pôde ser renomeado para "
        "11222333000181-TOBRI-86-SALMG-2025010120251231.txt na pasta %1 (%2). Há na pasta um item com esse nome: "
        "remova-o ou renomeie-o e grave novamente.\r\nGravação não efetuada.");
}

// Types 1 and 6 are at 0 and type 8 is already at 100, and an earlier file holds the entries'
// final name. Each cause is set up just before gravarConjunto. After the refusal, the statuses,
// that file and the folder listing must be unchanged, and the exact-space case then proves the
// same setup records once the cause is gone.
void TstGravacao::falhaNaoMarcaNada()
{
    QFETCH(QString, causa);
    QFETCH(QString, mensagem);
    Ambiente amb;
    QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim, Nome));
    QVERIFY(importado(1, 0, centavos(2)));
    QVERIFY(importado(6, 0, centavos(3)));
    // Type 8 starts at 100, so the checks show that a failure leaves a recorded status as it was,
    // not only a 0.
    QVERIFY(importado(8, 100, centavos(4)));
    const QString destino = amb.caminhoDados(QStringLiteral("destino"));
    QVERIFY(QDir().mkpath(destino));
    const QString prefixo = QStringLiteral("11222333000181-TOBRI-86-");
    // A file under the name the entries' data file will take. A failure must leave its bytes, and
    // a success must replace them.
    const QString antigo = caminhoEm(destino, prefixo + QStringLiteral("LANCG-2025010120251231.txt"));
    const QString identificador = caminhoEm(destino, prefixo + QStringLiteral("00-2025010120251231.txt"));
    QVERIFY(gravarArquivo(antigo, "gravação anterior"));
    geral().gDestino = destino;
    // The whole set: three .fmt, three data files and the identifier.
    const qint64 total = 3 * layDoTipo(1).size() + dadosDoTipo(1, centavos(2)).size()
        + dadosDoTipo(6, centavos(3)).size() + dadosDoTipo(8, centavos(4)).size()
        + entrega::textoIdentificador(Nome, {{}, {}, {}}).size();
    // Both hooks are optional so only the chosen cause installs one. Each is reset right after the
    // call so the checks that follow run without it.
    std::optional<Medidor> medidor;
    std::optional<duravel::Observando> observador;
    // A folder that takes a final name just before the file is renamed to it.
    QString ocupado;
    if (causa == QLatin1String("identificador"))
        ocupado = identificador;
    else if (causa == QLatin1String("colocar"))
        ocupado = caminhoEm(destino, prefixo + QStringLiteral("SALMG-2025010120251231.txt"));
    if (causa == QLatin1String("bloqueio")) {
        // The balances' data file comes after the other .fmt and .txt files.
        QVERIFY(QDir(destino).mkdir(prefixo + QStringLiteral("SALMG-2025010120251231.txt.gravando")));
        // Creating the temporary over the folder fails with EEXIST; its system text fills %2.
        mensagem = mensagem.arg(destino, duravel::textoErrno(EEXIST));
    } else if (causa == QLatin1String("inexistente")) {
        // A destination under the data folder that is never created.
        geral().gDestino = caminhoEm(destino, QStringLiteral("não existe"));
    } else if (causa == QLatin1String("removida")) {
        // When asked for free space, the hook deletes the destination and reports zero, so the
        // folder is gone by the time the answer is used.
        medidor.emplace([destino](const QString&) {
            QDir(destino).removeRecursively();
            return 0;
        });
    } else if (causa == QLatin1String("espaco")) {
        // One byte short: the set needs total bytes and the hook reports total - 1.
        medidor.emplace([total](const QString&) { return total - 1; });
    } else if (!ocupado.isEmpty()) {
        // Watches each durable step. When a rename targets the occupied name, it creates a folder
        // there holding a subfolder, so the folder is not empty. Renaming a file onto a directory
        // then fails with EISDIR.
        observador.emplace([ocupado](const duravel::Passo& p) {
            if (p.tipo == QLatin1String("renomear") && p.destino == ocupado)
                QDir(ocupado).mkpath(QStringLiteral("ocupado"));
            return 0;
        });
        mensagem = mensagem.arg(destino, duravel::textoErrno(EISDIR));
    } else {
        // The remaining cause: type 8's accepted copy is deleted from the data folder.
        QVERIFY(QFile::remove(motor::caminhoCopiaAceita(8)));
    }
    // The listing is taken after the cause is set, so the blocking folder of "bloqueio" is part of
    // it and must still be there afterwards.
    const QStringList antes = arquivosEm(destino);

    QVERIFY(!entrega::gravarConjunto(Nome));
    // The hooks are cleared before the checks, so nothing later calls a lambda that captured this
    // case's paths.
    medidor.reset();
    observador.reset();

    if (mensagem.isEmpty())
        QVERIFY2(geral().gMsg.endsWith(QStringLiteral("Gravação não efetuada.")), qPrintable(geral().gMsg));
    else
        QCOMPARE(geral().gMsg, mensagem);
    // The three statuses keep their starting values, and type 1's ArquivoGerado keeps its single
    // blank.
    QCOMPARE(situacao(1).toInt(), 0);
    QCOMPARE(situacao(6).toInt(), 0);
    QCOMPARE(situacao(8).toInt(), 100);
    QCOMPARE(arquivoGerado(1), QStringLiteral(" "));
    // The removed folder cannot be listed or read, so the remaining checks are skipped.
    if (causa == QLatin1String("removida"))
        return;
    // The folder the observer made is removed so the listing can be compared with the one taken
    // before.
    if (!ocupado.isEmpty())
        QVERIFY(QDir(ocupado).removeRecursively());
    QCOMPARE(arquivosEm(destino), antes);
    QCOMPARE(lerArquivo(antigo), QByteArray("gravação anterior"));

    // With the cause gone, the exact free space is enough and the set is recorded.
    if (causa == QLatin1String("espaco")) {
        // With exactly total bytes free the set fits, and the entries' file takes type 6's new
        // data over the earlier text.
        Medidor exato([total](const QString&) { return total; });
        QVERIFY2(entrega::gravarConjunto(Nome), qPrintable(geral().gMsg));
        QCOMPARE(situacao(1).toInt(), 100);
        QCOMPARE(lerArquivo(antigo), dadosDoTipo(6, centavos(3)));
    }
}

// After a clean validation the accepted copy is changed: the recording
// proves each data file from the bytes it writes and refuses, leaving the
// earlier recording and the statuses as they were.
void TstGravacao::copiaAlteradaRecusada_data()
{
    // detalhe is the part of the refusal that names what differs; the slot builds the rest of the
    // message around it.
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("dano");
    QTest::addColumn<QString>("detalhe");
    // gravadaEValidadaDeNovo imports five records, so dropping two leaves 3.
    QTest::newRow("dois registros a menos nos lançamentos") << 6 << "menos2" << "tem 3 registros e a importação leu 5";
    QTest::newRow("1.000 bytes acrescentados aos lançamentos")
        << 6 << "mais1000" << "a linha 6 não tem 37 bytes terminados em CR LF";
    // A 9 put in the second record's value turns its 2 cents into 9, raising the debits from 0,15
    // to 0,22.
    QTest::newRow("um dígito de um débito dos saldos")
        << 8 << "digito" << "a soma de ValorDebitos é 0,22 e o total validado é 0,15";
    // Cutting three bytes leaves the fifth and last line short.
    QTest::newRow("última linha cortada") << 6 << "cortada" << "a linha 5 não tem 37 bytes terminados em CR LF";
    // A CR LF written inside the second record splits it into two short lines.
    QTest::newRow("CR LF dentro de um registro") << 6 << "quebra" << "a linha 2 não tem 37 bytes terminados em CR LF";
    // A letter inside the third record's value makes it non-numeric.
    QTest::newRow("valor com uma letra") << 8 << "letra" << "a linha 3 não tem um valor numérico";
    // An extra record of value zero keeps the total but breaks the count: 6 against 5.
    QTest::newRow("um registro a mais, de valor zero") << 6 << "zero" << "tem 6 registros e a importação leu 5";
    // The chart of accounts has no total, so only the count can differ: 4 against 5.
    QTest::newRow("plano com um registro a menos") << 1 << "menos1" << "tem 4 registros e a importação leu 5";
    // Type 1's .lay over type 8's lacks the ValorDebitos field the total is checked against.
    QTest::newRow("leiaute sem o campo do total") << 8 << "leiaute" << "o leiaute não tem o campo ValorDebitos";
}

// Records once and revalidates, keeps the seven files' contents, then damages either the accepted
// copy or the type's .lay. gravarEntrega must refuse with the copy's file name and the detail,
// leaving the folder, the statuses and ArquivoGerado as they were.
void TstGravacao::copiaAlteradaRecusada()
{
    QFETCH(int, tipo);
    QFETCH(QString, dano);
    QFETCH(QString, detalhe);
    Ambiente amb;
    const QString destino = amb.caminhoDados(QStringLiteral("destino"));
    CONFERE(gravadaEValidadaDeNovo(destino));
    const QMap<QString, QByteArray> anterior = conteudo(destino);
    QCOMPARE(anterior.size(), 7);

    const QString copia = motor::caminhoCopiaAceita(static_cast<qint16>(tipo));
    QByteArray bytes = lerArquivo(copia);
    // valor2 is the zero-based start of the second record's value. +16 reaches its last of 17
    // digits, while +3 on the third record lands inside its value.
    const qsizetype valor2 = TamanhoRegistro + PosicaoValor - 1;  // value of the second record
    if (dano == QLatin1String("menos2"))
        bytes.chop(2 * TamanhoRegistro);
    else if (dano == QLatin1String("menos1"))
        bytes.chop(TamanhoRegistro);
    else if (dano == QLatin1String("mais1000"))
        bytes += QByteArray(1000, 'x');
    else if (dano == QLatin1String("digito"))
        bytes[valor2 + 16] = '9';
    else if (dano == QLatin1String("cortada"))
        bytes.chop(3);
    else if (dano == QLatin1String("quebra"))
        bytes.replace(TamanhoRegistro + 12, 2, "\r\n");
    else if (dano == QLatin1String("letra"))
        bytes[2 * TamanhoRegistro + PosicaoValor + 3] = 'O';
    else if (dano == QLatin1String("zero"))
        bytes += registro(tipo, 6, 0);
    // The layout case writes type 1's .lay over this type's and leaves the copy alone. Every other
    // case writes the damaged bytes back over the copy.
    if (dano == QLatin1String("leiaute"))
        QVERIFY(gravarArquivo(motor::caminhoLay(static_cast<qint16>(tipo)), layDoTipo(1)));
    else
        QVERIFY(gravarArquivo(copia, bytes));

    QVERIFY(!entrega::gravarEntrega());

    // Even when the .lay was damaged, the message names the accepted copy's file.
    const QString esperado = QStringLiteral("O arquivo %1 não é o que foi validado: %2. Importe e valide o arquivo "
                                            "novamente.\r\nGravação não efetuada.")
                                 .arg(QFileInfo(copia).fileName(), detalhe);
    QCOMPARE(geral().gMsg, esperado);
    QCOMPARE(conteudo(destino), anterior);
    for (int t : {1, 6, 8}) {
        QCOMPARE(situacao(t).toInt(), 0);
        QCOMPARE(arquivoGerado(t), QStringLiteral(" "));
    }
}

// A status row without the digests of its copy or .lay (imported by an
// earlier version) cannot be proven: refused before anything is written.
void TstGravacao::semDigestoRecusado_data()
{
    // Each row clears one digest column on one row; either column alone must refuse the whole
    // recording.
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("coluna");
    QTest::newRow("cópia dos lançamentos") << 6 << "DigestoCopia";
    QTest::newRow("leiaute dos saldos") << 8 << "DigestoLay";
}

// Nothing is written, so the folder keeps the first recording's files and every status stays 0.
void TstGravacao::semDigestoRecusado()
{
    QFETCH(int, tipo);
    QFETCH(QString, coluna);
    Ambiente amb;
    const QString destino = amb.caminhoDados(QStringLiteral("destino"));
    CONFERE(gravadaEValidadaDeNovo(destino));
    // The column name is put into the SQL text with arg, while the type is bound as a parameter.
    QVERIFY(geral().gConn->executar(QStringLiteral("UPDATE tbImportados SET %1 = NULL WHERE Tipo = ?").arg(coluna),
                                    {tipo}));
    const QMap<QString, QByteArray> anterior = conteudo(destino);

    QVERIFY(!entrega::gravarEntrega());

    QCOMPARE(geral().gMsg, QStringLiteral("O arquivo %1 foi importado por uma versão anterior e não pode ser "
                                          "conferido. Importe e valide o arquivo novamente.\r\nGravação não efetuada.")
                               .arg(QFileInfo(motor::caminhoCopiaAceita(static_cast<qint16>(tipo))).fileName()));
    QCOMPARE(conteudo(destino), anterior);
    for (int t : {1, 6, 8})
        QCOMPARE(situacao(t).toInt(), 0);
}

// The data folder was copied elsewhere while the old one still exists: the
// rows still name the old folder's (damaged) copies, yet the copies
// delivered are the data folder's, the ones the validation read.
void TstGravacao::pastaDeDadosMovida()
{
    // Each type is imported with four records. The old folder gets same-named copies with two
    // records, and the rows' NomeArquivo is pointed there. Delivering the old copies would show in
    // the bytes compared below.
    Ambiente amb;
    QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim, Nome));
    const QString velha = amb.caminhoDados(QStringLiteral("pasta antiga"));
    QVERIFY(QDir().mkpath(velha));
    for (int t : {1, 6, 8}) {
        QVERIFY(importado(t, 0, centavos(4)));
        const QString copia = motor::caminhoCopiaAceita(static_cast<qint16>(t));
        const QString naVelha = caminhoEm(velha, QFileInfo(copia).fileName());
        // The old folder's copy has two records instead of four, so delivering it would be
        // visible.
        QVERIFY(gravarArquivo(naVelha, dadosDoTipo(t, centavos(2))));
        QVERIFY(geral().gConn->executar(QStringLiteral("UPDATE tbImportados SET NomeArquivo = ? WHERE Tipo = ?"),
                                        {naVelha, t}));
    }
    const QString destino = amb.caminhoDados(QStringLiteral("destino"));
    QVERIFY(QDir().mkpath(destino));
    geral().gDestino = destino;

    QVERIFY2(entrega::gravarEntrega(), qPrintable(geral().gMsg));

    const QString prefixo = caminhoEm(destino, QStringLiteral("11222333000181-TOBRI-86-"));
    QCOMPARE(lerArquivo(prefixo + QStringLiteral("LANCG-2025010120251231.txt")), dadosDoTipo(6, centavos(4)));
    QCOMPARE(lerArquivo(prefixo + QStringLiteral("SALMG-2025010120251231.txt")), dadosDoTipo(8, centavos(4)));
    QCOMPARE(lerArquivo(prefixo + QStringLiteral("PLCOG-2025010120251231.txt")), dadosDoTipo(1, centavos(4)));
    // Recording does not rewrite NomeArquivo: the row still names the old folder.
    QVERIFY(geral().gConn->escalar(QStringLiteral("SELECT NomeArquivo FROM tbImportados WHERE Tipo = 6"))
                .toString()
                .startsWith(velha));
}

// Recorded with the auxiliary books, then again without them: the folder
// holds, of this declaration's names, exactly the new set; the files of other
// declarations and the user's own stay.
void TstGravacao::segundaGravacaoComMenosTipos()
{
    // The first recording covers six types. Then the auxiliary types go to 90 and type 6 is
    // re-imported, so the second recording has three types and must remove the first's auxiliary
    // files while keeping the others.
    Ambiente amb;
    QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim, Nome));
    for (int t : {1, 2, 6, 7, 8, 9})
        QVERIFY(importado(t, 0, centavos(3)));
    const QString destino = amb.caminhoDados(QStringLiteral("destino"));
    QVERIFY(QDir().mkpath(destino));
    geral().gDestino = destino;
    // These share the prefix but differ in period or instruction, plus one unrelated name. None
    // belongs to this declaration's set, so none may be removed or rewritten.
    const QStringList outros{QStringLiteral("11222333000181-TOBRI-86-LANCA-2024010120241231.txt"),
                             QStringLiteral("11222333000181-TOBRI-68-LANCA-2025010120251231.txt"),
                             QStringLiteral("11222333000181-TOBRI-86-00-2024010120241231.txt"),
                             QStringLiteral("leia-me.txt")};
    for (const QString& n : outros)
        QVERIFY(gravarArquivo(caminhoEm(destino, n), n.toLatin1()));
    QVERIFY2(entrega::gravarEntrega(), qPrintable(geral().gMsg));
    // Six types, each as a .fmt and a .txt, plus the identifier and the four others: 17.
    QCOMPARE(arquivosEm(destino).size(), 6 * 2 + 1 + outros.size());

    // Status 90 leaves the auxiliary types out of the second set.
    for (int t : {2, 7, 9})
        QVERIFY(importado(t, 90, centavos(3)));
    // Four records for the entries. The identifier line below expects their total as 410 cents.
    QVERIFY(importado(6, 0, centavos(4, 100)));
    QStringList gravados;
    QVERIFY2(entrega::gravarEntrega(&gravados), qPrintable(geral().gMsg));

    // The folder must equal the new set plus the others, so the first recording's auxiliary files
    // are gone.
    QStringList esperados = gravados + outros;
    esperados.sort();
    QCOMPARE(arquivosEm(destino), esperados);
    QCOMPARE(gravados.size(), 3 * 2 + 1);
    for (const QString& n : outros)
        QCOMPARE(lerArquivo(caminhoEm(destino, n)), n.toLatin1());
    const QByteArray id = lerArquivo(caminhoEm(destino, QStringLiteral("11222333000181-TOBRI-86-00-2025010120251231.txt")));
    // Three type records (1, 6 and 8), each after the CR LF of the line before it. The header
    // starts the file with "00" and is not counted.
    QCOMPARE(id.count("\r\n01"), 3);
    QVERIFY(id.contains("0186LANCG0000000400000000000000000410\r\n"));
}

// A damaged index of the declaration database: the damaged-database message
// and nothing recorded.
void TstGravacao::bancoDanificado()
{
    // A 500-row index gives a b-tree of its own. Sixteen bytes at the start of its root page are
    // overwritten while the connection is closed, then the database is reopened and recording is
    // tried.
    Ambiente amb;
    QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim, Nome));
    for (int t : {1, 6, 8})
        QVERIFY(importado(t, 0, centavos(3)));
    Geral& g = geral();
    QVERIFY(g.gConn->executar(QStringLiteral("CREATE TABLE Dano (x TEXT)")));
    QVERIFY(g.gConn->executar(QStringLiteral("CREATE INDEX Dano_x ON Dano (x)")));
    QVERIFY(g.gConn->executar(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                                             "INSERT INTO Dano (x) SELECT printf('%040d', i) FROM n")));
    // rootpage is 1-based, so (raiz - 1) * pagina is the page's byte offset. For example, root
    // page 3 with 4096-byte pages starts at 8192.
    const qint64 raiz = g.gConn->escalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'Dano_x'")).toLongLong();
    const qint64 pagina = g.gConn->escalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    QVERIFY(raiz > 1 && pagina > 0);
    const QString banco = g.gConn->caminho();
    // The connection is closed first so the direct write to the file is what the reopened
    // connection reads.
    g.gConn->fechar();
    {
        QFile f(banco);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek((raiz - 1) * pagina));
        // The check raiz > 1 rules out page 1, so the bytes land on the b-tree page header at the
        // page's start.
        QCOMPARE(f.write(QByteArray(16, '\x7f')), qint64(16));
    }
    QVERIFY(g.gConn->abrir(banco));
    const QString destino = amb.caminhoDados(QStringLiteral("destino"));
    QVERIFY(QDir().mkpath(destino));
    g.gDestino = destino;

    QVERIFY(!entrega::gravarEntrega());

    // The damaged-database message plus the recording's refusal ending; nothing reaches the
    // destination and type 6 stays at 0.
    QCOMPARE(g.gMsg, entrega::MsgBancoCorrompido + QStringLiteral("\r\nGravação não efetuada."));
    QVERIFY(QDir(destino).isEmpty());
    QCOMPARE(situacao(6).toInt(), 0);
}

// Another program holds a read transaction on the database: the statuses'
// commit fails once the new set is in place. The failure is reported, the
// earlier set comes back and nothing is marked.
void TstGravacao::commitRecusado()
{
    // The first recording succeeds. Type 6 is then re-imported with five records so the refused
    // second set differs from the one in the folder.
    Ambiente amb;
    QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim, Nome));
    for (int t : {1, 6, 8})
        QVERIFY(importado(t, 0, centavos(3)));
    const QString destino = amb.caminhoDados(QStringLiteral("destino"));
    QVERIFY(QDir().mkpath(destino));
    Geral& g = geral();
    g.gDestino = destino;
    QVERIFY2(entrega::gravarConjunto(Nome), qPrintable(g.gMsg));
    const QMap<QString, QByteArray> anterior = conteudo(destino);
    QVERIFY(importado(6, 0, centavos(5)));

    {
        // Scoped so the other connection's read transaction ends before the checks read the rows.
        const OutraConexao leitor(g.gConn->caminho(), OutraConexao::Trava::Leitura);
        QVERIFY(leitor.ativa());
        QVERIFY(!entrega::gravarConjunto(Nome));
    }

    // The commit's failure is reported with code 70 and the function name, then the refusal
    // ending.
    QCOMPARE(g.gMsg, QStringLiteral("cod.erro 70\r\nmsg. Erro: Banco de dados em uso por outro acesso (fun_GravaImportados)\r\n"
                                    "Gravação não efetuada."));
    // The earlier set is back byte for byte, and type 6 has neither status 100 nor a generated
    // path.
    QCOMPARE(conteudo(destino), anterior);
    QCOMPARE(situacao(6).toInt(), 0);
    QCOMPARE(arquivoGerado(6), QStringLiteral(" "));
}

// The identifier states each total in whole cents, rounded half away from
// zero from the exact sum, whatever decimals the value field has.
void TstGravacao::totalArredondadoAoCentavo_data()
{
    // valores are raw integers with decimais places. The total is the exact sum rounded half away
    // from zero to cents, e.g. 1005 with 3 places is 1.005, giving 101 cents.
    QTest::addColumn<int>("decimais");
    QTest::addColumn<QList<qint64>>("valores");
    QTest::addColumn<QByteArray>("total");
    // 1005 thousandths is 100.5 cents, so it rounds up to 101; 1004 gives 100.4, so 100.
    QTest::newRow("3 casas, meio centavo") << 3 << QList<qint64>{1005} << QByteArray("101");
    QTest::newRow("3 casas, abaixo do meio") << 3 << QList<qint64>{1004} << QByteArray("100");
    // Rounding each record would give 0.
    QTest::newRow("3 casas, meio centavo somado") << 3 << QList<qint64>{1, 2, 2} << QByteArray("1");
    // With 4 places, 50 is half a cent, so 1; 49 is below half, so 0.
    QTest::newRow("4 casas, meio centavo") << 4 << QList<qint64>{50} << QByteArray("1");
    QTest::newRow("4 casas, abaixo do meio") << 4 << QList<qint64>{49} << QByteArray("0");
    // 123456789 + 999999999999 = 1000123456788 ten-thousandths, i.e. 10001234567.88 cents, which
    // rounds to 10001234568.
    QTest::newRow("4 casas, grande") << 4 << QList<qint64>{123456789, 999999999999} << QByteArray("10001234568");
    // Within half a cent of the greatest amount: no overflow on the way.
    QTest::newRow("922.337.203.685.477,58") << 2 << QList<qint64>{92233720368547758} << QByteArray("92233720368547758");
    // 92 records of 99999999999999999 sum to 9199999999999999908. Adding 23372036854775899 reaches
    // 9223372036854775807, the largest qint64, which is 92233720368547758.07 cents.
    const auto ate = [](qint64 ultimo) {
        QList<qint64> r(92, 99999999999999999);  // 17 digits a record
        return r << ultimo;
    };
    QTest::newRow("4 casas, o maior total") << 4 << ate(23372036854775899) << QByteArray("92233720368547758");
    // 23372036854775842 brings the sum to 92233720368547757.50 cents, exactly half, which rounds
    // up.
    QTest::newRow("4 casas, meio centavo abaixo do maior") << 4 << ate(23372036854775842)
                                                         << QByteArray("92233720368547758");
    // One less gives 92233720368547757.49 cents, which rounds down.
    QTest::newRow("4 casas, abaixo do meio centavo junto ao maior") << 4 << ate(23372036854775841)
                                                                  << QByteArray("92233720368547757");
}

// Types 6 and 8 get the same values, so the LANCG and SALMG records must carry the same count and
// total. The count is the number of values in 8 digits, e.g. 93 for the rows built with ate.
void TstGravacao::totalArredondadoAoCentavo()
{
    QFETCH(int, decimais);
    QFETCH(QList<qint64>, valores);
    QFETCH(QByteArray, total);
    Ambiente amb;
    QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim, Nome));
    QVERIFY(importado(1, 0, centavos(1)));
    QVERIFY(importado(6, 0, valores, decimais));
    QVERIFY(importado(8, 0, valores, decimais));
    const QString destino = amb.caminhoDados(QStringLiteral("destino"));
    QVERIFY(QDir().mkpath(destino));
    geral().gDestino = destino;
    QVERIFY2(entrega::gravarConjunto(Nome), qPrintable(geral().gMsg));
    const QByteArray id = lerArquivo(caminhoEm(destino, QStringLiteral("11222333000181-TOBRI-86-00-2025010120251231.txt")));
    const QByteArray contagem = QByteArray::number(valores.size()).rightJustified(8, '0');
    for (const QByteArray& tipo : {QByteArray("LANCG"), QByteArray("SALMG")}) {
        const QByteArray registro = "0186" + tipo + contagem + total.rightJustified(20, '0') + "\r\n";
        QVERIFY2(id.contains(registro), qPrintable(QString::fromLatin1(id)));
    }
}

// Picker → destination → confirmation, as the user goes through them.
void TstGravacao::cadeiaDeJanelas()
{
    // Type 6 starts at 90, so the first OK click is refused with a critical message, the window
    // stays and no modal opens. The second click, after type 6 is marked, runs the whole chain.
    Ambiente amb;
    QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim, Nome));
    QVERIFY(importado(1, 0, centavos(2)));
    QVERIFY(importado(6, 90, centavos(3)));
    QVERIFY(importado(8, 0, centavos(4)));
    const QString destino = amb.caminhoDados(QStringLiteral("saída"));
    QVERIFY(QDir(destino).mkpath(QStringLiteral("ORV")));
    QStringList mostradas;
    QString nomeNaConfirmacao;
    // The hook stands in for the user in each modal window. In the destination window it checks
    // the labels, highlights the ORV subfolder and presses OK. In the confirmation window it keeps
    // the name shown and presses Gravar.
    Formularios::definirGanchoModal([&](Formulario* f) {
        mostradas << f->objectName();
        if (auto* d = qobject_cast<frmDestinoArquivo*>(f)) {
            QCOMPARE(d->lblCNPJ->text(), QStringLiteral("CNPJ: ") + Cnpj);
            QCOMPARE(d->lblPeriodo->text(), QStringLiteral("Período: 01/01/2025 a 31/12/2025"));
            d->definirPasta(destino);
            // The highlighted subfolder is the one chosen.
            d->driDiretorio->setCurrentItem(d->driDiretorio->findItems(QStringLiteral("ORV"), Qt::MatchExactly).value(0));
            d->cmdOk->click();
        } else if (auto* c = qobject_cast<frmConfirmaGravacao*>(f)) {
            nomeNaConfirmacao = c->lblNomeEmpresarial->text();
            QCOMPARE(c->lblCNPJ->text(), Cnpj);
            QCOMPARE(c->lblTipo->text(), QStringLiteral("01/01/2025 a 31/12/2025"));
            c->cmdGravar->click();
        }
    });

    Formulario* w = Formularios::carregar(QStringLiteral("frmGravacao"));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Gravar Arquivo para Entrega à ORV"));
    auto* grade = w->findChild<GradeDeclaracoes*>(QStringLiteral("TDBabrir"));
    grade->setCurrentIndex(grade->model()->index(0, 0));
    auto* ok = w->findChild<QPushButton*>(QStringLiteral("cmdOk"));
    // The general entries are not validated: refused, the window stays.
    ok->click();
    // Exactly one message, the general precondition, with the critical icon.
    QCOMPARE(amb.dialogos.textos(), QStringList{entrega::MsgPrecondicaoGeral});
    QCOMPARE(amb.dialogos.mensagens.last().icone, dlg::Icone::Critico);
    QVERIFY(Formularios::carregado(w));
    QVERIFY(mostradas.isEmpty());

    // After this call the precondition passes, so the second click opens the destination and
    // confirmation windows in that order.
    QVERIFY(fun_GravaImportados(0, 6, QString()));
    amb.dialogos.limpar();
    ok->click();
    // After success the picker window is unloaded, gDestino is the highlighted subfolder and its
    // seven files are the set. The confirmation window is no longer loaded.
    QCOMPARE(mostradas, (QStringList{QStringLiteral("frmDestinoArquivo"), QStringLiteral("frmConfirmaGravacao")}));
    QVERIFY(!Formularios::carregado(w));
    QCOMPARE(nomeNaConfirmacao, Nome);
    QCOMPARE(amb.dialogos.textos(), QStringList{entrega::MsgSucesso});
    const QString orv = QDir(destino).filePath(QStringLiteral("ORV"));
    QCOMPARE(geral().gDestino, orv);
    QCOMPARE(arquivosEm(orv).size(), 7);
    QCOMPARE(situacao(6).toInt(), 100);
    QVERIFY(Formularios::obter(QStringLiteral("frmConfirmaGravacao")) == nullptr);
}

// A folder whose name ends in a blank (Linux allows it) is chosen in the
// destination window: the set goes there, never to a sibling without it.
void TstGravacao::destinoComBrancoNoFim_data()
{
    // With the sibling present, a trimmed name would send the files to ORV instead of "ORV ".
    QTest::addColumn<bool>("irma");   // a folder "ORV" beside "ORV "
    QTest::newRow("sozinha") << false;
    QTest::newRow("ao lado de ORV") << true;
}

void TstGravacao::destinoComBrancoNoFim()
{
    QFETCH(bool, irma);
    Ambiente amb;
    QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim, Nome));
    QVERIFY(importado(1, 0, centavos(2)));
    QVERIFY(importado(6, 0, centavos(3)));
    QVERIFY(importado(8, 0, centavos(4)));
    const QString destino = amb.caminhoDados(QStringLiteral("saída"));
    QVERIFY(QDir(destino).mkpath(QStringLiteral("ORV ")));
    if (irma)
        QVERIFY(QDir(destino).mkpath(QStringLiteral("ORV")));
    Formularios::definirGanchoModal([&](Formulario* f) {
        if (auto* d = qobject_cast<frmDestinoArquivo*>(f)) {
            d->definirPasta(destino);
            d->driDiretorio->setCurrentItem(d->driDiretorio->findItems(QStringLiteral("ORV "), Qt::MatchExactly).value(0));
            d->cmdOk->click();
        } else if (auto* c = qobject_cast<frmConfirmaGravacao*>(f)) {
            c->cmdGravar->click();
        }
    });
    // The destination window is opened directly, without the picker; the hook chooses "ORV " and
    // confirms.
    Formularios::mostrarModal(Formularios::carregar(QStringLiteral("frmDestinoArquivo")));

    QCOMPARE(amb.dialogos.textos(), QStringList{entrega::MsgSucesso});
    const QString orv = QDir(destino).filePath(QStringLiteral("ORV "));
    QCOMPARE(geral().gDestino, orv);
    QCOMPARE(arquivosEm(orv).size(), 7);
    // The sibling without the blank stays empty.
    QCOMPARE(arquivosEm(QDir(destino).filePath(QStringLiteral("ORV"))), QStringList());
    // The stored path keeps the trailing blank of the folder's name.
    QCOMPARE(arquivoGerado(6), caminhoEm(orv, QStringLiteral("11222333000181-TOBRI-86-LANCG-2025010120251231.txt")));
    QCOMPARE(situacao(6).toInt(), 100);
}

// The company name cannot be read from the register, or its row is gone:
// the message is shown and Gravar stays disabled, so no identifier goes out
// with a blank name; the engine refuses the same way.
void TstGravacao::nomeIlegivel_data()
{
    QTest::addColumn<bool>("semRegistro");
    QTest::newRow("registro ilegível") << true;
    QTest::newRow("linha da empresa ausente") << false;
}

// Loading the confirmation window alone must show exactly one message. Clicking the disabled
// Gravar adds none and writes nothing, and gravarEntrega then refuses with the same text.
void TstGravacao::nomeIlegivel()
{
    QFETCH(bool, semRegistro);
    Ambiente amb;
    QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim, Nome));
    for (int t : {1, 6, 8})
        QVERIFY(importado(t, 0, centavos(2)));
    // One row deletes the register file, so reading the name fails; the other keeps the file but
    // empties the company table.
    if (semRegistro) {
        QVERIFY(QFile::remove(caminhoRegistro()));
    } else {
        db::Conexao registro;
        QVERIFY(registro.abrir(caminhoRegistro()));
        QVERIFY(registro.executar(QStringLiteral("DELETE FROM tbempresariosImportados")));
    }
    const QString destino = amb.caminhoDados(QStringLiteral("destino"));
    QVERIFY(QDir().mkpath(destino));
    geral().gDestino = destino;
    auto* c = qobject_cast<frmConfirmaGravacao*>(Formularios::carregar(QStringLiteral("frmConfirmaGravacao")));
    QVERIFY(c);
    // The message comes from loading the window, before any click.
    QCOMPARE(amb.dialogos.mensagens.size(), 1);
    // Like every refusal on the recording's road, it ends saying so.
    const QString semEmpresa = QStringLiteral("Não existem arquivos importados.\r\nGravação não efetuada.");
    if (semRegistro) {
        QVERIFY2(amb.dialogos.ultimo().endsWith(QStringLiteral("(fun_Empresarial)\r\nGravação não efetuada.")),
                 qPrintable(amb.dialogos.ultimo()));
    } else {
        QCOMPARE(amb.dialogos.ultimo(), semEmpresa);
        QCOMPARE(amb.dialogos.mensagens.last().icone, dlg::Icone::Critico);
    }
    QVERIFY(!c->cmdGravar->isEnabled());
    QVERIFY(c->lblNomeEmpresarial->text().isEmpty());
    // A disabled button ignores the mouse click, so the message count stays at one.
    QTest::mouseClick(c->cmdGravar, Qt::LeftButton);
    QCOMPARE(amb.dialogos.mensagens.size(), 1);
    QVERIFY(QDir(destino).isEmpty());

    // The engine checks the name itself, so the same refusal holds without the window.
    QVERIFY(!entrega::gravarEntrega());
    if (semRegistro)
        QVERIFY2(geral().gMsg.endsWith(QStringLiteral("(fun_Empresarial)\r\nGravação não efetuada.")),
                 qPrintable(geral().gMsg));
    else
        QCOMPARE(geral().gMsg, semEmpresa);
    QVERIFY(QDir(destino).isEmpty());
    QCOMPARE(situacao(6).toInt(), 0);
}

// The chosen declaration's database is gone: the message without a full
// stop, the window stays, and the shared connection is back on the register.
void TstGravacao::bancoAusente()
{
    // The database file is deleted with its connection closed. The OK click must show the message
    // with no icon, open no modal and leave the window loaded, and the shared connection ends on
    // the register.
    Ambiente amb;
    QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim, Nome));
    geral().gConn->fechar();
    QVERIFY(QFile::remove(caminhoBancoDeclaracao()));
    QStringList mostradas;
    Formularios::definirGanchoModal([&](Formulario* f) { mostradas << f->objectName(); });
    Formulario* w = Formularios::carregar(QStringLiteral("frmGravacao"));
    auto* grade = w->findChild<GradeDeclaracoes*>(QStringLiteral("TDBabrir"));
    grade->setCurrentIndex(grade->model()->index(0, 0));
    w->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
    QCOMPARE(amb.dialogos.textos(),
             QStringList{QStringLiteral("Banco de dados referente ao CNPJ/Período não encontrado ou corrompido. Acesse a "
                                        "opção Excluir do menu Arquivo e exclua o período com problemas e "
                                        "posteriormente crie na opção Novo o mesmo período")});
    QCOMPARE(amb.dialogos.mensagens.last().icone, dlg::Icone::Nenhum);
    QVERIFY(mostradas.isEmpty());
    QVERIFY(Formularios::carregado(w));
    QCOMPARE(geral().gConn->caminho(), caminhoRegistro());
}

// Another program holds the chosen declaration's database: its reason, and
// the recording's end of a refusal; nothing goes further.
void TstGravacao::bancoEmUso()
{
    // Another connection holds an exclusive lock only while OK is clicked. Opening the declaration
    // fails with code 70, and the refusal ending is added.
    Ambiente amb;
    QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim, Nome));
    for (int t : {1, 6, 8})
        QVERIFY(importado(t, 0, centavos(2)));
    geral().gConn->fechar();
    QStringList mostradas;
    Formularios::definirGanchoModal([&](Formulario* f) { mostradas << f->objectName(); });
    Formulario* w = Formularios::carregar(QStringLiteral("frmGravacao"));
    auto* grade = w->findChild<GradeDeclaracoes*>(QStringLiteral("TDBabrir"));
    grade->setCurrentIndex(grade->model()->index(0, 0));
    {
        OutraConexao outra(caminhoBancoDeclaracao(), OutraConexao::Trava::Exclusiva);
        QVERIFY(outra.ativa());
        w->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
    }
    QCOMPARE(amb.dialogos.textos(),
             QStringList{QStringLiteral("cod.erro 70\r\nmsg. Erro: Erro na abertura do banco de dados do Tobri.\r\n"
                                        "Banco de dados em uso por outro acesso\r\nGravação não efetuada.")});
    QVERIFY(mostradas.isEmpty());
    QVERIFY(Formularios::carregado(w));
}

QTEST_MAIN(TstGravacao)
#include "tst_gravacao.moc"
