#pragma once
// The identifier file of the delivery set: its bytes (Windows-1252, CR LF),
// the names of the set's files in a destination folder, and the value totals
// its "01" records state.
#include "platform/Moeda.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace entrega {

// One file type of the delivery set.
struct ArquivoDoConjunto {
    qint16 tipo = 0;
    qint64 regLidos = 0;
    QString copia;       // accepted copy in the data folder
    QString lay;         // its layout description
    QString abreviacao;  // NomeAbrev of the type
    QString fmt;         // targets in the destination folder
    QString txt;
    Moeda total;         // value total of the types 6 to 9
    QString digestoCopia; // digests the import took of the copy and the .lay
    QString digestoLay;   // (empty: imported by an earlier version)
};

// True, with gMsg "... (proc)", when gConn is not open.
bool semConexao(const QString& proc);

// The project version as the identifier and the tracking report write it:
// major "00", ".", minor and revision as plain numbers (1.0.8 gives 01.08).
QString versaoIdentificador();

// Target names in a destination folder.
QString nomeFormato(const QString& abreviacao);
QString nomeEntrega(const QString& abreviacao);
QString nomeIdentificador();

// Record identifier of a file type in the "01" records ("PLCOG", ...).
QByteArray identificadorTipo(qint16 tipo, qint16 in);

// Whole cents of a total, half away from zero, over the whole range of
// Moeda (the extremes included, without overflow).
int64_t centavosArredondados(Moeda total);
// That, zero-filled to 20 characters ("-" and 19 digits when negative).
QByteArray centavos20(Moeda total);

// Value totals; an empty table gives 0. False with gMsg set.
bool Fun_Ler_Lancamentos(Moeda& total, qint16 tipo);
bool Fun_Ler_Saldos(Moeda& total, qint16 tipo);

// The identifier file's bytes (Windows-1252, CR LF) for the company name and
// the set.
QByteArray textoIdentificador(const QString& nomeEmpresarial, const QList<ArquivoDoConjunto>& arquivos);

} // namespace entrega
