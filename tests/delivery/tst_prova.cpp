// The proof of a data file taken while it is copied: record length, CR LF
// endings, the line count and the exact value total, whatever the block
// sizes the bytes come in; and the record shape read from a .lay.
#include "delivery/motor/Prova.h"

#include <QTest>

namespace {

// 21-byte records: a 17-digit amount with two decimals, two free bytes, CR LF.
const entrega::FormaRegistro Forma{21, 1, 17, 2};

QByteArray reg(qint64 centavos, const QByteArray& livre = "ab")
{
    // For example, reg(123) gives seventeen digits ending in 123, then "ab" and CR LF, which is 21
    // bytes.
    return QByteArray::number(centavos).rightJustified(17, '0') + livre + "\r\n";
}

// Columns, 0-based: name 0–14, type 15–24, position 25–27, size 28–31, then " 2" for the decimals.
// The line is 55 bytes including CR LF.
QByteArray linhaLay(const char* nome, int posicao, int tamanho)
{
    return QByteArray(nome).leftJustified(15, ' ') + QByteArray("NUMERIC").leftJustified(10, ' ')
        + QByteArray::number(posicao).rightJustified(3) + QByteArray::number(tamanho).rightJustified(4) + " 2"
        + QByteArray(19, ' ') + "\r\n";
}

} // namespace

class TstProva : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void prova_data();
    void prova();
    void forma_data();
    void forma();
};

void TstProva::prova_data()
{
    QTest::addColumn<QByteArray>("dados");
    QTest::addColumn<QString>("falha");
    QTest::addColumn<qint64>("linhas");
    QTest::addColumn<qint64>("centavos");
    // 123 + 200 gives 323 cents.
    QTest::newRow("inteiro") << reg(123) + reg(200) << QString() << qint64(2) << qint64(323);
    QTest::newRow("vazio") << QByteArray() << QString() << qint64(0) << qint64(0);
    // The second record is still 21 bytes ending in CR LF. Its LF falls in the free bytes, so the
    // line is accepted, and the total is 5 + 2 = 7.
    QTest::newRow("LF sozinho dentro do registro é dado")
        << reg(5) + QByteArray("00000000000000002\nb\r\n") << QString() << qint64(2) << qint64(7);
    QTest::newRow("última linha sem CR LF") << reg(1) + reg(2).chopped(2)
                                            << "a linha 2 não tem 21 bytes terminados em CR LF" << qint64(1) << qint64(1);
    QTest::newRow("bytes a mais no fim") << reg(1) + "xyz" << "a linha 2 não tem 21 bytes terminados em CR LF"
                                         << qint64(1) << qint64(1);
    QTest::newRow("CR LF dentro de um registro") << reg(1) + reg(2, "\r\n") + reg(3)
                                                 << "a linha 2 não tem 21 bytes terminados em CR LF" << qint64(2)
                                                 << qint64(1);
    // This line is 21 bytes, but it ends in a bare LF.
    QTest::newRow("linha terminada só em LF")
        << reg(1) + QByteArray::number(2).rightJustified(17, '0') + "abx\n" << "a linha 2 não tem 21 bytes terminados em CR LF"
                                          << qint64(2) << qint64(1);
    // The 17th byte of the amount is a letter.
    QTest::newRow("valor com letra") << reg(1) + QByteArray("0000000000000000xab\r\n")
                                     << "a linha 2 não tem um valor numérico" << qint64(2) << qint64(1);
    // Each record is 5e16 cents, which is 5e18 units and fits in int64. Their sum, 1e19 units,
    // passes the int64 maximum of about 9.22e18.
    QTest::newRow("soma além do limite da moeda")
        << reg(50000000000000000) + reg(50000000000000000)
        << "a soma dos valores excede o limite na linha 2" << qint64(2) << qint64(50000000000000000);
}

void TstProva::prova()
{
    QFETCH(QByteArray, dados);
    QFETCH(QString, falha);
    QFETCH(qint64, linhas);
    QFETCH(qint64, centavos);
    // The sizes are one byte, five bytes, exactly one record, one record plus a byte, and more
    // than any input. Together they split records and CR LF pairs across calls, and the results
    // must not change.
    for (qsizetype bloco : {qsizetype(1), qsizetype(5), qsizetype(21), qsizetype(22), qsizetype(4096)}) {
        entrega::Prova p(Forma);
        for (qsizetype i = 0; i < dados.size(); i += bloco)
            p.alimentar(dados.constData() + i, std::min(bloco, dados.size() - i));
        // This is called once after the last block, before any result is read.
        p.concluir();
        const QByteArray ctx = "bloco " + QByteArray::number(bloco);
        QVERIFY2(p.falha() == falha, ctx + ": " + p.falha().toUtf8());
        QVERIFY2(p.inteiro() == falha.isEmpty(), ctx);
        QVERIFY2(p.linhas() == linhas, ctx + ": " + QByteArray::number(p.linhas()));
        // One cent is 100 units of the total.
        QVERIFY2(p.total().unidades() == centavos * 100, ctx);
    }
}

void TstProva::forma_data()
{
    QTest::addColumn<QByteArray>("lay");
    QTest::addColumn<QByteArray>("campo");
    QTest::addColumn<QString>("erro");
    QTest::addColumn<int>("tamanho");
    QTest::addColumn<int>("posicao");
    // The records are 38 bytes, and a date field fills bytes 1–8.
    const QByteArray inicio = "RECORD_LENGTH 38 SKIP 0\r\n" + linhaLay("DataLanc", 1, 8);
    QTest::newRow("campo do total") << inicio + linhaLay("Valor", 9, 17) + linhaLay("IndDC", 26, 1) << QByteArray("Valor")
                                    << QString() << 38 << 9;
    // With no field named, the read succeeds with position 0. forma then expects width and
    // decimals 0.
    QTest::newRow("tipo sem total") << inicio << QByteArray() << QString() << 38 << 0;
    QTest::newRow("campo ausente") << inicio << QByteArray("ValorDebitos")
                                   << "o leiaute não tem o campo ValorDebitos" << 0 << 0;
    QTest::newRow("campo além do registro") << inicio + linhaLay("Valor", 30, 17) << QByteArray("Valor")
                                            << "o campo Valor do leiaute está fora do registro" << 0 << 0;
    // The value field may end at the last byte before the record's CR LF, not
    // on it.
    QTest::newRow("campo até o fim do registro") << inicio + linhaLay("Valor", 20, 17) << QByteArray("Valor")
                                                 << QString() << 38 << 20;
    // Position 21 with size 17 ends on byte 37, where the CR of a 38-byte record sits. Position 20
    // ends on byte 36.
    QTest::newRow("campo sobre o CR") << inicio + linhaLay("Valor", 21, 17) << QByteArray("Valor")
                                      << "o campo Valor do leiaute está fora do registro" << 0 << 0;
    QTest::newRow("campo sobre o CR LF") << inicio + linhaLay("Valor", 22, 17) << QByteArray("Valor")
                                         << "o campo Valor do leiaute está fora do registro" << 0 << 0;
    QTest::newRow("sem o tamanho do registro") << linhaLay("Valor", 1, 17) << QByteArray("Valor")
                                               << "o leiaute não informa o tamanho do registro" << 0 << 0;
    QTest::newRow("vazio") << QByteArray() << QByteArray() << "o leiaute está vazio" << 0 << 0;
    // A length of 2 leaves no bytes besides CR LF, and it is reported as a missing length.
    QTest::newRow("registro sem bytes além do CR LF") << "RECORD_LENGTH 2 SKIP 0\r\n" + linhaLay("Valor", 1, 17)
                                                      << QByteArray("Valor")
                                                      << "o leiaute não informa o tamanho do registro" << 0 << 0;
    QByteArray posicaoIlegivel = linhaLay("Valor", 9, 17);
    // Byte 27 is the last digit of the position column, which then reads "  x".
    posicaoIlegivel[27] = 'x';
    QTest::newRow("posição ilegível") << inicio + posicaoIlegivel << QByteArray("Valor")
                                      << "o campo Valor do leiaute está fora do registro" << 0 << 0;
    // A NUL after the digits is not a number (toInt() would stop there).
    QTest::newRow("tamanho seguido de NUL")
        << "RECORD_LENGTH 38" + QByteArray(1, '\0') + "x SKIP 0\r\n" + linhaLay("Valor", 9, 17) << QByteArray("Valor")
        << "o leiaute não informa o tamanho do registro" << 0 << 0;
    QByteArray posicaoComNul = linhaLay("Valor", 9, 17);
    // The position column becomes " 9" followed by a NUL.
    posicaoComNul[26] = '9';
    posicaoComNul[27] = '\0';
    QTest::newRow("posição seguida de NUL") << inicio + posicaoComNul << QByteArray("Valor")
                                            << "o campo Valor do leiaute está fora do registro" << 0 << 0;
    // When a name repeats, the first field is taken even if a later one would also fit.
    QTest::newRow("o primeiro de dois campos do nome") << inicio + linhaLay("Valor", 9, 17) + linhaLay("Valor", 30, 17)
                                                       << QByteArray("Valor") << QString() << 38 << 9;
    QTest::newRow("o primeiro de dois campos do nome, fora") << inicio + linhaLay("Valor", 30, 17) + linhaLay("Valor", 9, 17)
                                                             << QByteArray("Valor")
                                                             << "o campo Valor do leiaute está fora do registro" << 0 << 0;
    // LF endings and an unterminated last line are accepted.
    QTest::newRow("linhas em LF, a última sem fim") << "RECORD_LENGTH 38 SKIP 0\n" + linhaLay("Valor", 9, 17).chopped(2)
                                                    << QByteArray("Valor") << QString() << 38 << 9;
}

void TstProva::forma()
{
    QFETCH(QByteArray, lay);
    QFETCH(QByteArray, campo);
    QFETCH(QString, erro);
    QFETCH(int, tamanho);
    QFETCH(int, posicao);
    entrega::FormaRegistro f;
    QString e;
    // The return value must agree with whether an error is expected, and the message must match
    // exactly.
    QCOMPARE(entrega::lerForma(lay, campo, f, e), erro.isEmpty());
    QCOMPARE(e, erro);
    if (erro.isEmpty()) {
        QCOMPARE(f.tamanho, qsizetype(tamanho));
        QCOMPARE(f.posicao, posicao);
        // Every row that names a field declares it with 17 digits and 2 decimals.
        QCOMPARE(f.largura, posicao ? 17 : 0);
        QCOMPARE(f.decimais, posicao ? 2 : 0);
    }
}

QTEST_MAIN(TstProva)
#include "tst_prova.moc"
