// The .lay reader and the proof of a data file, each against a model of its
// own. A .lay: a RECORD_LENGTH line, then field lines whose short name,
// position, width and decimals stand at fixed columns; a field is usable
// only when it lies inside the record without its CR LF. A data file, proven
// against a well-formed .lay fed in blocks of any size: split at CR LF, every
// line the record length less its CR LF, the last one ended too; the lines
// counted and the value field summed exactly (128 bits).
#include "Fuzz.h"

#include "delivery/motor/Prova.h"
#include "import/motor/Arquivos.h"

#include <QList>
#include <QString>

namespace {

__extension__ typedef __int128 i128;   // exact beyond 64 bits

bool branco(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

QByteArray aparado(QByteArray t)
{
    while (!t.isEmpty() && branco(t.front()))
        t.remove(0, 1);
    while (!t.isEmpty() && branco(t.back()))
        t.chop(1);
    return t;
}

// A number of the .lay: blanks around, decimal digits, within int.
std::optional<int> inteiro(const QByteArray& texto)
{
    const QByteArray t = aparado(texto);
    if (t.isEmpty())
        return std::nullopt;
    i128 v = 0;
    for (const char c : t) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
        if (v > INT32_MAX)
            return std::nullopt;
    }
    return static_cast<int>(v);
}

struct Campo {
    QByteArray nome;
    int posicao = 0, largura = 0, decimais = 0;
    bool usavel = false;
};

struct Lay {
    bool ok = false;
    QString erro;
    int tamanho = 0;
    QList<Campo> campos;
};

QByteArray coluna(const QByteArray& linha, qsizetype inicio, qsizetype largura)
{
    return linha.mid(inicio, largura);
}

Lay modeloLay(const QByteArray& bytes)
{
    Lay r;
    if (bytes.isEmpty()) {
        r.erro = QStringLiteral("o leiaute está vazio");
        return r;
    }
    // Lines end at LF, a CR before it dropped; nothing after the last LF is no line.
    QList<QByteArray> linhas = bytes.split('\n');
    if (linhas.last().isEmpty())
        linhas.removeLast();
    for (QByteArray& l : linhas)
        if (l.endsWith('\r'))
            l.chop(1);
    QList<QByteArray> palavras;
    QByteArray p;
    for (const char c : linhas.first() + ' ') {
        if (!branco(c)) {
            p += c;
        } else if (!p.isEmpty()) {
            palavras << p;
            p.clear();
        }
    }
    const std::optional<int> n = palavras.size() >= 2 ? inteiro(palavras[1]) : std::nullopt;
    if (palavras.size() < 2 || palavras[0] != "RECORD_LENGTH" || !n || *n < 3) {
        r.erro = QStringLiteral("o leiaute não informa o tamanho do registro");
        return r;
    }
    r.ok = true;
    r.tamanho = *n;
    for (qsizetype k = 1; k < linhas.size(); ++k) {
        const QByteArray& l = linhas[k];
        Campo c;
        c.nome = aparado(coluna(l, 0, 15));
        const std::optional<int> pos = inteiro(coluna(l, 25, 3));
        const std::optional<int> larg = inteiro(coluna(l, 28, 4));
        const QByteArray dec = aparado(coluna(l, 32, 2));
        const std::optional<int> d = dec.isEmpty() ? std::optional<int>(0) : inteiro(dec);
        if (pos && larg && d) {
            c.posicao = *pos;
            c.largura = *larg;
            c.decimais = *d;
            // Inside the record, before its CR LF.
            c.usavel = *pos >= 1 && *larg >= 1 && *d >= 0 && i128(*pos) - 1 + *larg <= i128(r.tamanho) - 2;
        }
        r.campos << c;
    }
    return r;
}

// The field lookup: the first of the name; usable or refused.
const Campo* campoDoModelo(const Lay& l, const QByteArray& nome, QString& erro)
{
    for (const Campo& c : l.campos) {
        if (c.nome != nome)
            continue;
        if (c.usavel)
            return &c;
        erro = QStringLiteral("o campo %1 do leiaute está fora do registro").arg(QString::fromLatin1(nome));
        return nullptr;
    }
    erro = QStringLiteral("o leiaute não tem o campo %1").arg(QString::fromLatin1(nome));
    return nullptr;
}

// A column of `largura` characters: a number right-aligned, or characters
// a reader of numbers meets.
QByteArray colunaNumerica(fuzz::Bytes& b, qsizetype largura)
{
    const uint8_t t = b.u8();
    if (t % 4 != 0) {
        const int v = static_cast<int>(b.u8() % 70) - (t % 4 == 3 ? 5 : 0);
        return QByteArray::number(v).rightJustified(largura, ' ').right(largura);
    }
    static constexpr char alfabeto[] = " 0123456789-+x\t\r1";
    QByteArray r;
    for (qsizetype k = 0; k < largura; ++k)
        r += alfabeto[b.u8() % (sizeof alfabeto - 1)];
    return r;
}

QByteArray layDaEntrada(fuzz::Bytes& b)
{
    const uint8_t forma = b.u8();
    if (forma % 8 == 0)
        return b.resto();
    QByteArray lay;
    const uint8_t primeira = b.u8();
    if (primeira % 8 == 0)
        lay += b.texto(b.ate(30));
    else
        lay += (primeira % 8 == 1 ? "RECORD_LENGTH\t" : "RECORD_LENGTH ") + QByteArray::number(static_cast<int>(b.u8()) - 20)
            + (primeira % 8 == 2 ? "" : " SKIP 0");
    lay += primeira & 0x80 ? "\n" : "\r\n";
    const int campos = b.ate(5);
    for (int k = 0; k < campos; ++k) {
        static const QByteArray nomes[] = {"Valor", "IndDC", "ValorDebitos", " Valor", "", "Valor\t"};
        const uint8_t n = b.u8();
        QByteArray linha = (n % 8 < 6 ? nomes[n % 8] : b.texto(b.ate(16))).leftJustified(15, ' ').left(15);
        linha += QByteArray("NUMERIC").leftJustified(10, ' ');
        linha += colunaNumerica(b, 3) + colunaNumerica(b, 4) + colunaNumerica(b, 2) + QByteArray(19, ' ');
        const uint8_t fim = b.u8();
        if (fim % 8 == 0)
            linha.truncate(b.ate(53));
        static const QByteArray finais[] = {"\r\n", "\r\n", "\n", "\r\r\n", "\r"};
        lay += linha + (k + 1 == campos && fim % 16 == 1 ? QByteArray() : finais[(fim >> 4) % 5]);
    }
    return lay;
}

void conferirLay(fuzz::Bytes& b)
{
    const QByteArray bytes = layDaEntrada(b);
    const QByteArray hex = bytes.toHex(' ');
    const Lay m = modeloLay(bytes);
    motor::DescricaoLay d;
    QString erro;
    const bool ok = motor::lerLay(bytes, d, erro);
    FUZZ_EXIGIR(ok == m.ok, hex);
    if (!ok) {
        FUZZ_EXIGIR(erro == m.erro, hex + " " + erro.toUtf8());
    } else {
        FUZZ_EXIGIR(d.tamanhoRegistro == m.tamanho, hex);
        FUZZ_EXIGIR(d.campos.size() == m.campos.size(), hex);
        for (qsizetype k = 0; k < m.campos.size(); ++k) {
            const motor::CampoLay& c = d.campos[k];
            const Campo& e = m.campos[k];
            const QByteArray det = hex + " campo " + QByteArray::number(k);
            FUZZ_EXIGIR(c.nome == e.nome, det);
            FUZZ_EXIGIR(c.legivel == e.usavel, det);
            FUZZ_EXIGIR(!e.usavel || (c.posicao == e.posicao && c.largura == e.largura && c.decimais == e.decimais),
                        det);
        }
    }
    // The lookup, by the reader and by the recording's shape.
    for (const QByteArray& nome : {QByteArray("Valor"), QByteArray("IndDC"), QByteArray()}) {
        const QByteArray det = hex + " " + nome;
        QString erroModelo;
        const Campo* esperado = m.ok ? campoDoModelo(m, nome, erroModelo) : nullptr;
        if (ok) {
            QString erroCampo;
            const motor::CampoLay* c = d.campo(nome, erroCampo);
            FUZZ_EXIGIR((c != nullptr) == (esperado != nullptr), det);
            FUZZ_EXIGIR(c ? c - d.campos.constData() == esperado - m.campos.constData() : erroCampo == erroModelo,
                        det + " " + erroCampo.toUtf8());
        }
        entrega::FormaRegistro f;
        QString erroForma;
        const bool okForma = entrega::lerForma(bytes, nome, f, erroForma);
        const bool okEsperado = m.ok && (nome.isEmpty() || esperado);
        FUZZ_EXIGIR(okForma == okEsperado, det);
        if (okForma) {
            FUZZ_EXIGIR(f.tamanho == m.tamanho, det);
            FUZZ_EXIGIR(nome.isEmpty() ? f.posicao == 0 && f.largura == 0
                                       : f.posicao == esperado->posicao && f.largura == esperado->largura
                                             && f.decimais == esperado->decimais,
                        det);
        } else {
            FUZZ_EXIGIR(erroForma == (m.ok ? erroModelo : m.erro), det + " " + erroForma.toUtf8());
        }
    }
}

// The value of a field of digits in 1/10 000, half to even past the fourth
// decimal; none when it is not all digits.
std::optional<i128> valorDoCampo(const QByteArray& campo, int decimais)
{
    i128 v = 0;
    for (const char c : campo) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (decimais <= 4) {
        for (int k = decimais; k < 4; ++k)
            v *= 10;
        return v;
    }
    i128 divisor = 1;
    for (int k = 4; k < decimais; ++k)
        divisor *= 10;
    i128 q = v / divisor;
    const i128 resto = v % divisor;
    if (2 * resto > divisor || (2 * resto == divisor && q % 2 == 1))
        ++q;
    return q;
}

void conferirProva(fuzz::Bytes& b)
{
    // A well-formed .lay: the value field inside the record.
    const int tamanho = 3 + b.ate(40);
    const int largura = 1 + b.ate(std::min(tamanho - 3, 24));
    const int posicao = 1 + b.ate(tamanho - 2 - largura);
    const int decimais = b.ate(std::min(largura, 6));
    auto linhaLay = [](const QByteArray& nome, int p, int l, int dec) {
        return nome.leftJustified(15, ' ') + QByteArray("NUMERIC").leftJustified(10, ' ')
            + QByteArray::number(p).rightJustified(3, ' ') + QByteArray::number(l).rightJustified(4, ' ')
            + QByteArray::number(dec).rightJustified(2, ' ') + QByteArray(19, ' ') + "\r\n";
    };
    const QByteArray lay = "RECORD_LENGTH " + QByteArray::number(tamanho) + " SKIP 0\r\n"
        + linhaLay("IndDC", 1, 1, 0) + linhaLay("Valor", posicao, largura, decimais);
    entrega::FormaRegistro forma;
    QString erro;
    FUZZ_EXIGIR(entrega::lerForma(lay, "Valor", forma, erro), lay + erro.toUtf8());
    FUZZ_EXIGIR(forma.tamanho == tamanho && forma.posicao == posicao && forma.largura == largura
                    && forma.decimais == decimais,
                lay);

    // The data: records of digits in the value field, now and then bytes as they come.
    const qsizetype bloco = 1 + b.ate(2 * tamanho + 2);
    QByteArray dados;
    while (!b.vazio() && dados.size() < 4096) {
        const uint8_t t = b.u8();
        if (t % 8 == 0) {
            dados += b.texto(b.ate(tamanho + 2));
            continue;
        }
        QByteArray r = b.texto(tamanho - 2).leftJustified(tamanho - 2, 'x');
        for (int k = posicao - 1; k < posicao - 1 + largura; ++k)
            r[k] = t % 8 == 1 ? '9' : t % 8 == 2 ? r[k] : char('0' + static_cast<unsigned char>(r[k]) % 10);
        dados += r + "\r\n";
    }

    // The model: split at CR LF.
    QString falha;
    qint64 linhas = 0;
    i128 total = 0;
    for (qsizetype inicio = 0; inicio < dados.size();) {
        const qsizetype k = linhas + 1;
        const qsizetype fim = dados.indexOf("\r\n", inicio);
        if (fim != inicio + tamanho - 2) {
            falha = QStringLiteral("a linha %1 não tem %2 bytes terminados em CR LF").arg(k).arg(tamanho);
            linhas = dados.size() - inicio >= tamanho ? k : k - 1;   // a cut record is not counted
            break;
        }
        linhas = k;
        const std::optional<i128> v = valorDoCampo(dados.mid(inicio + posicao - 1, largura), decimais);
        if (!v || *v > INT64_MAX) {
            falha = QStringLiteral("a linha %1 não tem um valor numérico").arg(k);
            break;
        }
        if (total + *v > INT64_MAX) {
            falha = QStringLiteral("a soma dos valores excede o limite na linha %1").arg(k);
            break;
        }
        total += *v;
        inicio = fim + 2;
    }

    entrega::Prova p(forma);
    for (qsizetype i = 0; i < dados.size(); i += bloco)
        p.alimentar(dados.constData() + i, std::min(bloco, dados.size() - i));
    p.concluir();
    const QByteArray det = lay + dados.toHex(' ') + " bloco " + QByteArray::number(bloco) + ": " + p.falha().toUtf8();
    FUZZ_EXIGIR(p.falha() == falha, det);
    FUZZ_EXIGIR(p.inteiro() == falha.isEmpty(), det);
    FUZZ_EXIGIR(p.linhas() == linhas, det + " " + QByteArray::number(p.linhas()));
    FUZZ_EXIGIR(p.total().unidades() == static_cast<int64_t>(total), det);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    fuzz::Bytes b(dados, tamanho);
    if (b.u8() % 2 == 0)
        conferirLay(b);
    else
        conferirProva(b);
    return 0;
}
