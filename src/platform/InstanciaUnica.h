#pragma once
// One running copy per data folder: an flock on the lock file in the data
// folder. The system drops it when its holder ends, so a lock left by a crash
// never blocks.
#include "Pastas.h"

#include <QString>

class InstanciaUnica {
public:
    explicit InstanciaUnica(const QString& pastaDados);
    ~InstanciaUnica();
    InstanciaUnica(const InstanciaUnica&) = delete;
    InstanciaUnica& operator=(const InstanciaUnica&) = delete;

    // True once the lock is ours, the data folder created first. False when
    // another running copy holds it (emUso()) or when the data folder or the
    // lock file cannot be used (motivo(), MsgPastaDadosInutilizavel).
    bool adquirir();
    bool adquirida() const { return m_fd >= 0; }
    // The last adquirir() failed because a running copy holds the lock.
    bool emUso() const { return m_emUso; }
    // Why the last adquirir() failed otherwise: the data folder, the item
    // and the system's reason; empty when it did not fail so.
    QString motivo() const { return m_motivo; }

private:
    QString m_pasta;
    int m_fd = -1;
    bool m_emUso = false;
    QString m_motivo;
};
