/*
 * Keeps the first texts declared for a term and notes a line for each later declaration that
 * differs.
 */
#include "Terms.h"

namespace scenegen {

const std::string& Terms::Add(const std::string& term, std::string en, std::string ru, std::string ar) {
    auto [it, added] = _terms.try_emplace(term, Translation{en, ru, ar});
    const Translation& t = it->second;
    if (!added && (t.en != en || t.ru != ru || t.ar != ar)) _conflicts += "term '" + term + "' declared twice with different texts\n";
    // Map nodes don't move, so this reference survives later Add calls.
    return it->first;
}

}  // namespace scenegen
