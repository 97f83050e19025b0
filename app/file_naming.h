#pragma once

#include <QString>

namespace zorvi {

// The dump's file name: unchanged when it holds ".pce" or ".bin" anywhere (any case), else with
// ".pce" appended.
QString apply_dump_suffix(const QString& name);

// A backup RAM image's file name: unchanged when it has a suffix of its own (".sav"), else with
// ".bram" appended.
QString apply_bram_suffix(const QString& name);

// The part of `path` before its last "/", or "." when it has none.
QString directory_of(const QString& path);

} // namespace zorvi
