#pragma once
// Reads a picture file of the program folder: 1,024 colour keys in 32 lines of 32. The empty
// text (and a logged warning) when the file is missing, too large or not such a picture.

#include <QString>

QString LoadVandrelImageFile(const QString &fileName);
