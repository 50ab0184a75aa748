#include "LinhasEntregues.h"

#include "platform/ArquivoDuravel.h"

#include <algorithm>

namespace entrega {

LinhasEntregues::LinhasEntregues(const QString& caminho, qsizetype maxLinha, qsizetype bloco)
    : m_f(caminho)
    , m_maxLinha(maxLinha)
    , m_bloco(bloco)
{
}

bool LinhasEntregues::abrir()
{
    if (m_f.open(QIODevice::ReadOnly))
        return true;
    m_erro = duravel::motivoArquivo(m_f);
    return false;
}

bool LinhasEntregues::recusarLonga()
{
    m_erro = QStringLiteral("Linha com mais de %1 bytes, maior que qualquer registro").arg(m_maxLinha);
    m_eof = true;
    m_pos = m_busca = m_buf.size();
    return false;
}

bool LinhasEntregues::proxima(QByteArray& linha)
{
    if (!m_erro.isEmpty())
        return false;
    while (true) {
        const qsizetype fim = m_buf.indexOf("\r\n", m_busca);
        if (fim >= 0) {
            if (fim - m_pos > m_maxLinha)
                return recusarLonga();
            linha = m_buf.mid(m_pos, fim - m_pos);
            m_pos = m_busca = fim + 2;
            return true;
        }
        const qsizetype resto = m_buf.size() - m_pos;
        if (m_eof) {
            if (resto == 0)
                return false;
            if (resto > m_maxLinha)
                return recusarLonga();
            linha = m_buf.mid(m_pos);
            m_pos = m_busca = m_buf.size();
            return true;
        }
        // A CR at the end may still close a line of the longest length.
        if (resto > m_maxLinha + 1)
            return recusarLonga();
        // The search goes on from the last byte searched: a CR there may
        // meet its LF at the start of the next block.
        m_buf.remove(0, m_pos);
        m_pos = 0;
        m_busca = std::max<qsizetype>(m_buf.size() - 1, 0);
        const QByteArray bloco = m_f.read(m_bloco);
        if (bloco.isEmpty()) {
            if (m_f.error() != QFileDevice::NoError) {
                m_erro = duravel::motivoArquivo(m_f);
                return false;
            }
            m_eof = true;
        }
        m_buf += bloco;
    }
}

} // namespace entrega
