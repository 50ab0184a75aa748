/*
 * Reads a fixed-width text file whose layout comes from the section named after it in the
 * Schema.ini beside it. lerEsquema parses and checks that section into an Esquema; Leitor::abrir
 * turns the widths into byte offsets and opens the file. Each proxima then pulls the next CR LF
 * line out of a refillable buffer. The column accessors slice that line by the offsets. The views
 * they return point into the reader's buffer, so they hold only until the next proxima moves or
 * refills it.
 */
#include "TextoFixo.h"

#include "ArquivoDuravel.h"
#include "Cp1252.h"
#include "Digesto.h"
#include "Pastas.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <limits>

namespace textofixo {

namespace {

// Drops only ASCII spaces, not tabs or other blanks; an all-blank view becomes empty.
QByteArrayView semBrancosFinais(QByteArrayView v)
{
    qsizetype f = v.size();
    while (f > 0 && v[f - 1] == ' ')
        --f;
    return v.first(f);
}

// Both ends, spaces only: " 12 " gives "12".
QByteArrayView aparar(QByteArrayView v)
{
    qsizetype i = 0, f = v.size();
    while (i < f && v[i] == ' ')
        ++i;
    while (f > i && v[f - 1] == ' ')
        --f;
    return v.sliced(i, f - i);
}

// Lets callers pass a null motivo and still return in one statement.
bool falhar(QString* motivo, const QString& texto)
{
    if (motivo)
        *motivo = texto;
    return false;
}

} // namespace

// Linear scan; with two columns of the same name, the first wins.
int Esquema::indice(const QString& nome) const
{
    for (int i = 0; i < colunas.size(); ++i)
        if (colunas.at(i).nome.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool lerEsquema(const QString& pasta, const QString& arquivo, Esquema& esquema, QString* motivo)
{
    // Starts from an empty Esquema so that a failure never leaves columns from an earlier call.
    esquema = Esquema{};
    esquema.arquivo = arquivo;
    QFile ini(caminhoEm(pasta, QStringLiteral("Schema.ini")));
    if (!ini.open(QIODevice::ReadOnly))
        return falhar(motivo, QStringLiteral("Não foi possível ler %1: %2").arg(ini.fileName(), duravel::motivoArquivo(ini)));
    // ColN = "name" Type Width W (blanks around '=' and quotes optional).
    static const QRegularExpression coluna(
        QStringLiteral(R"re(^Col(\d+)\s*=\s*(?:"([^"]*)"|(\S+))\s+(\S+)(?:\s+Width\s+(\S*))?\s*$)re"),
        QRegularExpression::CaseInsensitiveOption);
    bool naSecao = false, achou = false;
    const QList<QByteArray> linhas = ini.readAll().split('\n');
    for (QByteArray bruta : linhas) {
        if (bruta.endsWith('\r'))
            bruta.chop(1);
        const QString l = cp1252::decodificar(bruta).trimmed();
        if (l.startsWith(u'[')) {
            // A header for any other file ends the section: lines after it are skipped until this
            // file's header shows up again.
            naSecao = l.endsWith(u']') && l.mid(1, l.size() - 2).compare(arquivo, Qt::CaseInsensitive) == 0;
            achou = achou || naSecao;
            continue;
        }
        if (!naSecao || l.isEmpty())
            continue;
        const qsizetype igual = l.indexOf(u'=');
        const QString chave = l.left(igual).trimmed();
        const QString valor = l.mid(igual + 1).trimmed();
        if (chave.compare(QLatin1String("ColNameHeader"), Qt::CaseInsensitive) == 0) {
            esquema.cabecalho = valor.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        } else if (chave.compare(QLatin1String("Format"), Qt::CaseInsensitive) == 0) {
            esquema.larguraFixa = valor.compare(QLatin1String("FixedLength"), Qt::CaseInsensitive) == 0;
        } else if (chave.startsWith(QLatin1String("Col"), Qt::CaseInsensitive)) {
            // The whole trimmed line must match. For "Col1=Conta Text Width 20" this gives number
            // 1, name Conta and width "20"; a quoted name may hold blanks.
            const QRegularExpressionMatch m = coluna.match(l);
            bool ok = m.hasMatch();
            Coluna c;
            if (ok) {
                c.numero = m.captured(1).toInt(&ok);
                ok = ok && c.numero >= 1;
                c.nome = m.captured(2).isNull() ? m.captured(3) : m.captured(2);
            }
            if (!ok) {
                esquema.colunas.clear();
                return falhar(motivo, QStringLiteral("Descrição de coluna inválida em Schema.ini: %1").arg(l));
            }
            // A width is a whole number of bytes, at least one: a column of
            // no bytes or of a signed or partly read number has no place.
            const QString largura = m.captured(5);
            static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
            ok = digitos.match(largura).hasMatch();
            // The digit check comes first because a sign or a trailing letter would otherwise be
            // read in part or accepted. Digits beyond the int range make toInt fail, so "Width
            // 99999999999" is refused like "Width -3" or a missing Width.
            c.largura = ok ? largura.toInt(&ok) : 0;
            if (!ok || c.largura < 1) {
                esquema.colunas.clear();
                return falhar(motivo, QStringLiteral("Largura de coluna inválida em Schema.ini (deve ser um número "
                                                     "inteiro positivo de bytes): %1")
                                          .arg(l));
            }
            esquema.colunas.append(c);
        }
    }
    if (!achou)
        return falhar(motivo, QStringLiteral("Schema.ini não descreve o arquivo %1.").arg(arquivo));
    // Columns are cut one after another in ColN order: a number given twice
    // or skipped would put every later column on other bytes.
    std::stable_sort(esquema.colunas.begin(), esquema.colunas.end(),
                     [](const Coluna& a, const Coluna& b) { return a.numero < b.numero; });
    // After sorting, position i must hold number i+1. For Col1, Col2, Col2, Col3, position 2 holds
    // 2, which equals i, so it is reported as repeated. For Col1, Col3, position 1 holds 3, so
    // Col2 is reported missing.
    for (int i = 0; i < esquema.colunas.size(); ++i) {
        const int n = esquema.colunas.at(i).numero;
        if (n == i + 1)
            continue;
        esquema.colunas.clear();
        return falhar(motivo, n == i ? QStringLiteral("Schema.ini descreve a coluna Col%1 de %2 mais de uma vez.")
                                           .arg(n)
                                           .arg(arquivo)
                                     : QStringLiteral("Schema.ini não descreve a coluna Col%1 de %2.")
                                           .arg(i + 1)
                                           .arg(arquivo));
    }
    // Checked last, so a bad column line is reported even when Format is missing.
    if (!esquema.larguraFixa)
        return falhar(motivo, QStringLiteral("Schema.ini não descreve %1 como de largura fixa.").arg(arquivo));
    return true;
}

// A block of at least one byte keeps the buffer from having size zero. With size zero, doubling
// would also stay at zero and every read would come back empty.
Leitor::Leitor(qsizetype bloco)
    : m_bloco(std::max<qsizetype>(bloco, 1))
{
}

bool Leitor::abrir(const QString& pasta, const QString& arquivo)
{
    m_erro.clear();
    m_inicio.clear();
    if (!lerEsquema(pasta, arquivo, m_esquema, &m_erro))
        return false;
    // Starts in 64 bits: widths each fit an int, their sum need not.
    qint64 pos = 0;
    // Each column starts where the previous one ends: widths 2, 4 and 10 give offsets 0, 2 and 6
    // and a 16-byte row.
    for (const Coluna& c : std::as_const(m_esquema.colunas)) {
        m_inicio.append(pos);
        pos += c.largura;
        if (pos > std::numeric_limits<int>::max()) {
            m_erro = QStringLiteral("As colunas de %1 em Schema.ini somam mais bytes do que um registro pode ter.")
                         .arg(arquivo);
            return false;
        }
    }
    if (m_limite > 0 && pos > m_limite) {
        m_erro = QStringLiteral("As colunas de %1 em Schema.ini somam %2 bytes, mais que os %3 do registro.")
                     .arg(arquivo)
                     .arg(pos)
                     .arg(m_limite);
        return false;
    }
    m_arquivo.setFileName(caminhoEm(pasta, arquivo));
    if (!m_arquivo.open(QIODevice::ReadOnly)) {
        m_erro = QStringLiteral("Não foi possível ler %1: %2").arg(m_arquivo.fileName(), duravel::motivoArquivo(m_arquivo));
        return false;
    }
    m_buf.resize(m_bloco);
    m_ini = m_fim = 0;
    m_eof = false;
    m_linha = 0;
    m_crLf = m_longa = false;
    // A header line names the columns; the data starts after it.
    if (m_esquema.cabecalho && proxima())
        m_linha = 0;
    // The header line is consumed and the count reset, so the first data row is row 1. An empty
    // file still opens with no error; only a read error while skipping the header makes this
    // false.
    return m_erro.isEmpty();
}

bool Leitor::encher()
{
    if (m_eof)
        return false;
    if (m_ini > 0) {
        // Moves the unconsumed tail to the front, which shifts any view taken from an earlier row.
        std::memmove(m_buf.data(), m_buf.constData() + m_ini, static_cast<size_t>(m_fim - m_ini));
        m_fim -= m_ini;
        m_ini = 0;
    }
    // After compaction, a full buffer means one unfinished line fills it, so the buffer grows
    // instead of being refilled.
    if (m_fim == m_buf.size())
        m_buf.resize(m_buf.size() * 2);   // a line longer than the buffer
    const qint64 n = m_arquivo.read(m_buf.data() + m_fim, std::min(m_bloco, m_buf.size() - m_fim));
    if (n < 0) {
        m_erro = QStringLiteral("Erro de leitura em %1: %2").arg(m_arquivo.fileName(), duravel::motivoArquivo(m_arquivo));
        m_eof = true;
        return false;
    }
    if (n == 0) {
        m_eof = true;
        return false;
    }
    // Only the new bytes are fed, in file order, so the digest covers the whole file, header
    // included, once each.
    if (m_digesto)
        m_digesto->alimentar(m_buf.constData() + m_fim, n);
    m_fim += n;
    return true;
}

bool Leitor::cortarLonga()
{
    // Longer than any row may be: its head is enough to tell. Cut whether
    // or not its CR LF was already read, so where the reads end never
    // changes the row.
    m_atual = QByteArrayView(m_buf.constData() + m_ini, m_limite + 1);
    // The buffer has at least m_limite + 1 bytes at m_ini because every caller first checks for
    // more than that. m_longa makes later proxima calls return false.
    ++m_linha;
    m_crLf = false;
    m_longa = true;
    return true;
}

bool Leitor::proxima()
{
    if (m_longa)
        return false;
    qsizetype busca = m_ini;
    for (;;) {
        // memchr for the CR: the fastest search the C library has.
        const char* ini = m_buf.constData();
        const char* cr = nullptr;
        // A CR not followed by LF stays part of the line. A CR on the last buffered byte stops the
        // search so that more bytes can be read.
        for (const char* p = ini + busca; p < ini + m_fim;) {
            p = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(ini + m_fim - p)));
            if (!p || p + 1 >= ini + m_fim)
                break;
            if (p[1] == '\n') {
                cr = p;
                break;
            }
            ++p;
        }
        if (cr) {
            const qsizetype fimLinha = cr - ini;
            if (m_limite > 0 && fimLinha - m_ini > m_limite)
                return cortarLonga();
            m_atual = QByteArrayView(m_buf.constData() + m_ini, fimLinha - m_ini);
            // Skips the CR LF; the next search starts at the following line.
            m_ini = fimLinha + 2;
            ++m_linha;
            m_crLf = true;
            return true;
        }
        // No CR LF in the limit's bytes + 2: the line is longer.
        if (m_limite > 0 && m_fim - m_ini > m_limite + 1)
            return cortarLonga();
        // Look again from the last byte kept (it may be the CR of a CR LF).
        const qsizetype jaVisto = std::max<qsizetype>(m_fim - m_ini - 1, 0);
        if (!encher())
            break;
        // m_ini is 0 after encher's compaction. With "AB\r" buffered, jaVisto is 2, so the search
        // resumes at the CR and finds its LF in the new bytes.
        busca = m_ini + jaVisto;
    }
    // Reached at end of file or on a read error. An error, or nothing left, ends the rows.
    if (!m_erro.isEmpty() || m_ini >= m_fim)
        return false;
    if (m_limite > 0 && m_fim - m_ini > m_limite)
        return cortarLonga();
    // The last line without its CR LF.
    m_atual = QByteArrayView(m_buf.constData() + m_ini, m_fim - m_ini);
    m_ini = m_fim;
    ++m_linha;
    m_crLf = false;
    return true;
}

QByteArrayView Leitor::coluna(int i) const
{
    if (i < 0 || i >= m_inicio.size())
        return {};
    const qsizetype ini = m_inicio.at(i);
    // For offsets 0, 2 and 6 with widths 2, 4 and 10, an 8-byte line gives column 2 only its bytes
    // 6 and 7. A 5-byte line gives column 2 nothing.
    if (ini >= m_atual.size())
        return {};
    const qsizetype n = std::min<qsizetype>(m_esquema.colunas.at(i).largura, m_atual.size() - ini);
    return m_atual.sliced(ini, n);
}

QByteArrayView Leitor::valor(int i) const
{
    return aparar(coluna(i));
}

QByteArrayView Leitor::valorSemBrancosFinais(int i) const
{
    return semBrancosFinais(coluna(i));
}

} // namespace textofixo
