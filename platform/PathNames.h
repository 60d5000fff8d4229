#pragma once

#include <QByteArray>
#include <QString>

namespace PathNames {

// The last component of a path, trailing slashes ignored: "/a/b/" gives "b",
// "/" gives "/", and a name without slashes is its own last component.
QString lastPathComponent(const QString &path);

// Whether a name, as the system hands it over in bytes, is UTF-8. Kestrin
// holds names as text, so it can only find again a file whose name is.
bool isUtf8(const QByteArray &name);
// The name for a person: its UTF-8 as text, each other byte as \xHH.
QString shownBytes(const QByteArray &name);
// Tells a person that the name cannot be used, and why.
QString notUtf8Text(const QByteArray &name);

} // namespace PathNames
