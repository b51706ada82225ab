/*
 * Works byte by byte, so each non-alphanumeric byte gives one underscore; empty text becomes
 * "unnamed".
 */
#include "support/CaseName.h"

namespace frosttest {

std::string caseNameFrom(const std::string& text) {
    std::string name;
    for (unsigned char c : text) name += std::isalnum(c) ? static_cast<char>(c) : '_';
    return name.empty() ? std::string("unnamed") : name;
}

}  // namespace frosttest
