#pragma once
// Reads a delivered file (or its .fmt) line by line, lines split only at
// CR LF, so a lone CR or LF stays inside its line. Never holds the file
// whole: a line longer than any record the system writes is refused.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace entrega {

// The longest record a layout can describe: the import refuses a record
// length above 32767 bytes.
inline constexpr qsizetype MaiorLinhaEntregue = 32767;

class LinhasEntregues {
public:
    explicit LinhasEntregues(const QString& caminho, qsizetype maxLinha = MaiorLinhaEntregue,
                             qsizetype bloco = qsizetype(1) << 20);
    // False with erro() set when the file cannot be opened.
    bool abrir();
    // The next line, without its CR LF. False at the end of the file, or on a
    // failure (erro() not empty): a read error, or a line longer than maxLinha.
    bool proxima(QByteArray& linha);
    QString erro() const { return m_erro; }

private:
    bool recusarLonga();

    QFile m_f;
    qsizetype m_maxLinha;
    qsizetype m_bloco;
    QByteArray m_buf;
    qsizetype m_pos = 0;   // start of the next line in m_buf
    qsizetype m_busca = 0; // where the search for its CR LF goes on
    bool m_eof = false;
    QString m_erro;
};

} // namespace entrega
