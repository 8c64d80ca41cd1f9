#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

// The colours the absence screens give the codes: the office's usual codes keep one
// colour each (holiday green, sickness red, ...), any other code takes the next of a set
// of colours that stand apart from those. Closed days are grey.
namespace CodeColours {

QColor of(const QString& code);
QColor closed();
// The codes in the order the legends list them: the usual ones first, then by code.
QStringList legendOrder(QStringList codes);

} // namespace CodeColours
