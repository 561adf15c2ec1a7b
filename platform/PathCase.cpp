#include "PathCase.h"

namespace PathCase {

QString resolve(const QString &path) { return path; }

} // namespace PathCase
