// The fixed-width text driver: columns cut as Schema.ini describes them,
// lines split only at CR LF, the last line without its CR LF.
#include "Conferir.h"
#include "platform/Digesto.h"
#include "platform/Pastas.h"
#include "platform/TextoFixo.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows that the
// slot of the same name fetches with QFETCH.
class TstTextoFixo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linhasEColunas();
    void semSecao();
    void brancosEFinsDeLinha();
    void blocos_data();
    void blocos();
    void descricaoDasColunas_data();
    void descricaoDasColunas();
};

namespace {

// QVERIFY here returns only from this helper when the file cannot be created. The QFile closes
// when it goes out of scope, so the bytes are on disk before the reader opens the file.
void escrever(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// The DADOS.TXT section is found for dados.txt despite the case difference and the earlier
// outro.txt section. Columns are ordered by their ColN number, not by line order. For the line "ab
// 012D", Conta takes 4 bytes ("ab  ", trimmed to "ab"), Valor takes "012" and Ind takes "D". A
// line shorter than the columns, such as "f", gives empty values.
void TstTextoFixo::linhasEColunas()
{
    QTemporaryDir dir;
    CONFERE(escrever(caminhoEm(dir.path(), QStringLiteral("Schema.ini")),
                     "[outro.txt]\r\nColNameHeader = False\r\nFormat = FixedLength\r\nCol1 =  \"X\" Char Width 9\r\n"
                     "[DADOS.TXT]\r\nColNameHeader = False\r\nFormat = FixedLength\r\n"
                     "Col2=  \"Valor\" Char Width 3\r\nCol1 =  \"Conta\"  Char Width 4\r\nCol3=  \"Ind\" Char Width 1\r\n"));
    // A lone LF stays inside its line; the last line has no CR LF.
    CONFERE(escrever(caminhoEm(dir.path(), QStringLiteral("dados.txt")), "ab  012D\r\nc\nd 345c\r\n  e 6\r\nf"));
    textofixo::Leitor l;
    QVERIFY2(l.abrir(dir.path(), QStringLiteral("dados.txt")), qPrintable(l.erro()));
    // "valor" finds the column declared as "Valor" at zero-based index 1, because Col2 sorts
    // second even though it is written first.
    QCOMPARE(l.esquema().indice(QStringLiteral("valor")), 1);
    QStringList linhas;
    while (l.proxima())
        linhas << QStringLiteral("%1|%2|%3|%4")
                      .arg(l.linha())
                      .arg(QString::fromLatin1(l.valor(0)), QString::fromLatin1(l.valor(1)),
                           QString::fromLatin1(l.valor(2)));
    // An empty erro() after proxima() returns false shows the reading reached the end of the file
    // and did not fail.
    QVERIFY(l.erro().isEmpty());
    QCOMPARE(linhas, (QStringList{"1|ab|012|D", "2|c\nd|345|c", "3|e|6|", "4|f||"}));
}

// valor() trims blanks on both sides, while valorSemBrancosFinais() keeps leading ones. For
// example, "  1.1 " gives "1.1" and "  1.1".
void TstTextoFixo::brancosEFinsDeLinha()
{
    QTemporaryDir dir;
    CONFERE(escrever(caminhoEm(dir.path(), QStringLiteral("Schema.ini")),
                     "[d.txt]\r\nColNameHeader = False\r\nFormat = FixedLength\r\n"
                     "Col1 =  \"Conta\" Char Width 6\r\nCol2 =  \"Ind\" Char Width 1\r\n"));
    // A right-aligned code, then a long line: reading stops there.
    CONFERE(escrever(caminhoEm(dir.path(), QStringLiteral("d.txt")),
                     "  1.1 D\r\n1.2   C\r\n" + QByteArray(40, 'x') + "\r\n" + QByteArray(40, 'y')));
    textofixo::Leitor l;
    // With a limit of 7, the 7-byte lines pass. A 40-byte line comes back as 8 bytes, one past the
    // limit, with longa() set and terminouEmCrLf() false.
    l.limitarLinha(7);
    QVERIFY2(l.abrir(dir.path(), QStringLiteral("d.txt")), qPrintable(l.erro()));
    QStringList linhas;
    while (l.proxima())
        linhas << QStringLiteral("%1|%2|%3|%4|%5|%6")
                      .arg(l.linha())
                      .arg(QString::fromLatin1(l.valorSemBrancosFinais(0)), QString::fromLatin1(l.valor(0)))
                      .arg(l.linhaAtual().size())
                      .arg(l.terminouEmCrLf())
                      .arg(l.longa());
    QVERIFY(l.erro().isEmpty());
    // The long line comes back with its first bytes only, though its CR LF
    // was read with it.
    QCOMPARE(linhas, (QStringList{"1|  1.1|1.1|7|1|0", "2|1.2|1.2|7|1|0", "3|xxxxxx|xxxxxx|8|0|1"}));
    // After the long line, proxima() stays false with no error, so the line of y's is never
    // returned.
    QVERIFY(!l.proxima());

    // This reader has no limit, so all four lines come back, and the 40 y's end without CR LF. The
    // same list is appended to, which is why only the entries after the first three are compared.
    textofixo::Leitor semLimite;
    QVERIFY(semLimite.abrir(dir.path(), QStringLiteral("d.txt")));
    while (semLimite.proxima())
        linhas << QStringLiteral("%1|%2|%3").arg(semLimite.linha()).arg(semLimite.linhaAtual().size()).arg(semLimite.terminouEmCrLf());
    QCOMPARE(linhas.mid(3), (QStringList{"1|7|1", "2|7|1", "3|40|1", "4|40|0"}));
}

// Rows as "number|line|column B|ended in CR LF|long", CR and LF shown as
// <CR> and <LF>; columns A (2 bytes) and B (3 bytes).
void TstTextoFixo::blocos_data()
{
    // Column B spans bytes 2 to 4 of each line, so a line of 2 bytes or fewer gives it empty.
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<int>("limite");   // limitarLinha, 0: none
    QTest::addColumn<QStringList>("linhas");
    QTest::newRow("CR LF em todas as posições do bloco")
        << QByteArray("ab123\r\ncd456\r\nef789\r\n") << 0
        << QStringList{"1|ab123|123|1|0", "2|cd456|456|1|0", "3|ef789|789|1|0"};
    // "a\rb\nc" is one line because only CR LF ends a line, and its column B is "b\nc". "x\ry"
    // ends the file without CR LF, so terminouEmCrLf() is 0.
    QTest::newRow("CR e LF soltos ficam na linha")
        << QByteArray("a\rb\nc\r\n\r\r\n\n\r\nx\ry") << 0
        << QStringList{"1|a<CR>b<LF>c|b<LF>c|1|0", "2|<CR>||1|0", "3|<LF>||1|0", "4|x<CR>y|y|0|0"};
    // Only the final CR LF is removed. With "cd\r\r\r\n", both earlier CRs stay, and column B is
    // "\r\r".
    QTest::newRow("CR antes do CR LF") << QByteArray("ab\r\r\ncd\r\r\r\n") << 0
                                       << QStringList{"1|ab<CR>|<CR>|1|0", "2|cd<CR><CR>|<CR><CR>|1|0"};
    // A CR alone at the end of the file is not a line end. It stays in the line, and
    // terminouEmCrLf() is 0.
    QTest::newRow("CR solto no fim do arquivo") << QByteArray("ab\r\ncd\r") << 0
                                                << QStringList{"1|ab||1|0", "2|cd<CR>|<CR>|0|0"};
    QTest::newRow("linhas vazias") << QByteArray("\r\n\r\n") << 0 << QStringList{"1|||1|0", "2|||1|0"};
    QTest::newRow("arquivo vazio") << QByteArray() << 0 << QStringList{};
    // With a limit of 8, lines of exactly 8 bytes are not long.
    QTest::newRow("linhas do maior tamanho") << QByteArray("12345678\r\n12345678\r\nab") << 8
                                             << QStringList{"1|12345678|345|1|0", "2|12345678|345|1|0", "3|ab||0|0"};
    // The CR before CR LF counts toward the 8 bytes: "1234567\r" fits.
    QTest::newRow("maior tamanho com CR no fim") << QByteArray("1234567\r\r\n") << 8
                                                 << QStringList{"1|1234567<CR>|345|1|0"};
    // "123456789" is 9 bytes, one past the limit, so it is long. Its CR LF is not reported, and
    // "ab" is never read.
    QTest::newRow("um byte além do maior tamanho")
        << QByteArray("12345678\r\n123456789\r\nab\r\n") << 8
        << QStringList{"1|12345678|345|1|0", "2|123456789|345|0|1"};
    // "1234567\r8" is 9 bytes, because the lone CR counts, so it is long.
    QTest::newRow("um byte além, com CR solto") << QByteArray("1234567\r8\r\nab\r\n") << 8
                                                << QStringList{"1|1234567<CR>8|345|0|1"};
    // Only limit + 1 bytes are kept: 9 of the 30 x's, with column B "xxx".
    QTest::newRow("muito além do maior tamanho") << QByteArray(30, 'x') + "\r\nab\r\n" << 8
                                                 << QStringList{"1|xxxxxxxxx|xxx|0|1"};
    // The last line without CR LF follows the same limit. Eight bytes pass, and nine (next row)
    // are long.
    QTest::newRow("última linha do maior tamanho sem CR LF") << QByteArray("ab\r\n12345678") << 8
                                                             << QStringList{"1|ab||1|0", "2|12345678|345|0|0"};
    QTest::newRow("última linha um byte além, sem CR LF") << QByteArray("ab\r\n123456789") << 8
                                                          << QStringList{"1|ab||1|0", "2|123456789|345|0|1"};
}

// The same rows whatever the size of the reads, from one byte to past the
// file, and the digest of the bytes read is the whole file's.
void TstTextoFixo::blocos()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(int, limite);
    QFETCH(QStringList, linhas);
    QTemporaryDir dir;
    CONFERE(escrever(caminhoEm(dir.path(), QStringLiteral("Schema.ini")),
                     "[b.txt]\r\nColNameHeader = False\r\nFormat = FixedLength\r\n"
                     "Col1 = A Char Width 2\r\nCol2 = B Char Width 3\r\n"));
    CONFERE(escrever(caminhoEm(dir.path(), QStringLiteral("b.txt")), conteudo));
    // CR and LF are shown as <CR> and <LF> so that the expected strings stay readable and on one
    // line.
    auto mostrar = [](QByteArrayView v) {
        return QString::fromLatin1(v).replace(u'\r', QLatin1String("<CR>")).replace(u'\n', QLatin1String("<LF>"));
    };
    // The last field of a row is longa(), so a row ending in "|1" marks a long line.
    const bool longa = !linhas.isEmpty() && linhas.last().endsWith(QLatin1String("|1"));
    // Read sizes run from 1 byte to one byte past the file, so a CR LF is split across every block
    // boundary. An empty file is tried with one size only.
    for (qsizetype bloco = 1; bloco <= conteudo.size() + 1; ++bloco) {
        digesto::Fluxo lido;
        // The constructor argument is the read size in bytes.
        textofixo::Leitor l(bloco);
        l.limitarLinha(limite);
        // digerir() feeds every byte the reader reads into lido, which is compared with the file's
        // digest below.
        l.digerir(&lido);
        QVERIFY2(l.abrir(dir.path(), QStringLiteral("b.txt")), qPrintable(l.erro()));
        QStringList lidas;
        while (l.proxima())
            lidas << QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(l.linha())
                         .arg(mostrar(l.linhaAtual()), mostrar(l.valor(1)))
                         .arg(l.terminouEmCrLf())
                         .arg(l.longa());
        // The failure message names the block size, so a failing read size is visible.
        QVERIFY2(l.erro().isEmpty(), qPrintable(l.erro()));
        QVERIFY(!l.proxima());
        QVERIFY2(lidas == linhas, qPrintable(QStringLiteral("bloco de %1 bytes: %2").arg(bloco).arg(lidas.join(u' '))));
        // A long line stops the reading before the end.
        if (!longa)
            QCOMPARE(lido.hex(), digesto::de(conteudo));
    }
}

// Schema.ini has a section for outro.txt only, so dados.txt has no column description, and abrir()
// fails with an error naming the file.
void TstTextoFixo::semSecao()
{
    QTemporaryDir dir;
    CONFERE(escrever(caminhoEm(dir.path(), QStringLiteral("Schema.ini")), "[outro.txt]\r\nFormat = FixedLength\r\n"));
    CONFERE(escrever(caminhoEm(dir.path(), QStringLiteral("dados.txt")), "x\r\n"));
    textofixo::Leitor l;
    QVERIFY(!l.abrir(dir.path(), QStringLiteral("dados.txt")));
    QVERIFY(l.erro().contains(QStringLiteral("dados.txt")));
    // A folder that does not exist also makes abrir() fail.
    QVERIFY(!l.abrir(dir.path() + QStringLiteral("/nenhuma"), QStringLiteral("dados.txt")));
}

// Column lines the reader must refuse (with its reason) before reading a
// byte, and the descriptions it reads; "a.txt" holds "abcdefgh".
void TstTextoFixo::descricaoDasColunas_data()
{
    QTest::addColumn<QByteArray>("colunas");
    QTest::addColumn<int>("limite");       // limitarLinha, 0: none
    QTest::addColumn<QString>("motivo");   // part of erro(); empty: read
    QTest::addColumn<QStringList>("valores");
    const QString repetida = QStringLiteral("Schema.ini descreve a coluna Col2 de a.txt mais de uma vez.");
    const QString largura = QStringLiteral("Largura de coluna inválida em Schema.ini");
    const QString somaInt = QStringLiteral("somam mais bytes do que um registro pode ter");
    // 3 + 5 = 8, the length of "abcdefgh" and the limit of 8.
    QTest::newRow("válida") << QByteArray("Col1 =  \"A\" Char Width 3\r\nCol2=\"B\" Char Width 5\r\n") << 8 << QString()
                            << QStringList{"abc", "defgh"};
    // "Col02" is read as column 2, and "005" is read as a width of 5.
    QTest::newRow("válida, ColN fora de ordem e com zeros à esquerda")
        << QByteArray("Col02 = B Char Width 005\r\nCol1 = A Char Width 3\r\n") << 0 << QString()
        << QStringList{"abc", "defgh"};
    QTest::newRow("ColN repetida") << QByteArray("Col1 = A Char Width 3\r\nCol2 = B Char Width 1\r\nCol2 = C Char Width 1\r\n")
                                   << 0 << repetida << QStringList{};
    // Sorted by number, a repeated column among many must still be refused.
    QByteArray muitas;
    // Lines Col1 to Col19 are followed by a 20th line that is Col2 again. The repeat must be
    // reported, not the missing Col20.
    for (int i = 1; i <= 20; ++i)
        muitas += "Col" + QByteArray::number(i == 20 ? 2 : i) + " = C" + QByteArray::number(i) + " Char Width 1\r\n";
    QTest::newRow("ColN repetida entre 20") << muitas << 0 << repetida << QStringList{};
    // The gap between Col1 and Col3 is reported as the missing Col2.
    QTest::newRow("ColN ausente") << QByteArray("Col1 = A Char Width 3\r\nCol3 = C Char Width 1\r\n") << 0
                                  << QStringLiteral("Schema.ini não descreve a coluna Col2 de a.txt.") << QStringList{};
    // Column numbers start at 1, so Col0 is refused as a description.
    QTest::newRow("Col0") << QByteArray("Col0 = A Char Width 3\r\n") << 0
                          << QStringLiteral("Descrição de coluna inválida em Schema.ini: Col0") << QStringList{};
    QTest::newRow("largura 0") << QByteArray("Col1 = A Char Width 0\r\n") << 0 << largura << QStringList{};
    QTest::newRow("largura negativa") << QByteArray("Col1 = A Char Width -3\r\n") << 0 << largura << QStringList{};
    QTest::newRow("largura com sinal") << QByteArray("Col1 = A Char Width +3\r\n") << 0 << largura << QStringList{};
    QTest::newRow("largura não numérica") << QByteArray("Col1 = A Char Width 3a\r\n") << 0 << largura << QStringList{};
    // With "Width" followed by nothing, the reason is the invalid description, not the width
    // reason that "sem largura" gets.
    QTest::newRow("largura vazia") << QByteArray("Col1 = A Char Width\r\n") << 0
                                   << QStringLiteral("Descrição de coluna inválida em Schema.ini: Col1 = A Char Width")
                                   << QStringList{};
    QTest::newRow("sem largura") << QByteArray("Col1 = A Char\r\n") << 0 << largura << QStringList{};
    // 2147483648 is one past the largest int.
    QTest::newRow("largura além de int") << QByteArray("Col1 = A Char Width 2147483648\r\n") << 0 << largura
                                         << QStringList{};
    // Each width fits in an int, but the sum, 4294967294, does not.
    QTest::newRow("soma além de int") << QByteArray("Col1 = A Char Width 2147483647\r\nCol2 = B Char Width 2147483647\r\n")
                                      << 0 << somaInt << QStringList{};
    QTest::newRow("soma um além de int") << QByteArray("Col1 = A Char Width 2147483647\r\nCol2 = B Char Width 1\r\n")
                                         << 0 << somaInt << QStringList{};
    // With a limit of 8, the overflowing sum is still reported as such, not as a sum larger than
    // the record.
    QTest::newRow("soma além de int com limite")
        << QByteArray("Col1 = A Char Width 2147483647\r\nCol2 = B Char Width 2147483647\r\nCol3 = C Char Width 2\r\n")
        << 8 << somaInt << QStringList{};
    // 3 + 6 = 9 is more than the record of 8 bytes, so the file is refused before any line is
    // read.
    QTest::newRow("além do registro") << QByteArray("Col1 = A Char Width 3\r\nCol2 = B Char Width 6\r\n") << 8
                                      << QStringLiteral("As colunas de a.txt em Schema.ini somam 9 bytes, mais que os 8 do registro.")
                                      << QStringList{};
    // 7 + 1 = 8 fills the record exactly, which is allowed.
    QTest::newRow("até o fim do registro") << QByteArray("Col1 = A Char Width 7\r\nCol2 = B Char Width 1\r\n") << 8
                                           << QString() << QStringList{"abcdefg", "h"};
}

void TstTextoFixo::descricaoDasColunas()
{
    QFETCH(QByteArray, colunas);
    QFETCH(int, limite);
    QFETCH(QString, motivo);
    QFETCH(QStringList, valores);
    QTemporaryDir dir;
    CONFERE(escrever(caminhoEm(dir.path(), QStringLiteral("Schema.ini")),
                     "[a.txt]\r\nColNameHeader = False\r\nFormat = FixedLength\r\n" + colunas));
    CONFERE(escrever(caminhoEm(dir.path(), QStringLiteral("a.txt")), "abcdefgh\r\n"));
    textofixo::Leitor l;
    l.limitarLinha(limite);
    const bool aberto = l.abrir(dir.path(), QStringLiteral("a.txt"));
    // A row with a reason expects abrir() to fail with erro() containing that reason, and nothing
    // is read.
    if (!motivo.isEmpty()) {
        QVERIFY(!aberto);
        QVERIFY2(l.erro().contains(motivo), qPrintable(l.erro()));
        return;
    }
    QVERIFY2(aberto, qPrintable(l.erro()));
    // a.txt has one line, so exactly one proxima() succeeds, and every column of the schema is
    // read from it.
    QVERIFY(l.proxima());
    QStringList lidos;
    for (int i = 0; i < l.esquema().colunas.size(); ++i)
        lidos << QString::fromLatin1(l.valor(i));
    QCOMPARE(lidos, valores);
    QVERIFY(!l.proxima());
}

QTEST_MAIN(TstTextoFixo)
#include "tst_textoFixo.moc"
