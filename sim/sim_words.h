#pragma once

#include <string>

#include <QString>

#include "device/result.h"

namespace zorvi {

// The reader model is a tool for developers and testers, and its words are English only: they go
// out whole as a Message's one argument, so no language turns them into anything else.
inline Message sim_words(const std::string& text)
{
    return {"%1", {QString::fromStdString(text)}};
}

inline Result sim_failure(const std::string& text)
{
    return failed(Outcome::failure, sim_words(text));
}

} // namespace zorvi
