#pragma once
// "The system's 8-bit code page" of the stored formats is Windows-1252 here; a character it
// cannot hold becomes "?".

#include <QByteArray>
#include <QString>

QByteArray ToCodePage1252(const QString &text);
QString FromCodePage1252(const QByteArray &bytes);
// One character each way; FromCodePage1252Char of an undefined byte gives the control
// character of the same number, as the code page's own conversion does.
char ToCodePage1252Char(QChar c);
QChar FromCodePage1252Char(unsigned char b);
