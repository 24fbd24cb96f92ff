// Terms: the localization terms the generated scenes use, with their English,
// Russian and Arabic texts. Each generator module declares the terms next to
// the content that shows them; scenegen writes content/localization from it,
// so a term used by a scene can never be missing from a table.
#pragma once

#include <map>
#include <string>

namespace scenegen {

struct Translation {
    std::string en, ru, ar;
};

class Terms {
public:
    // Declares `term`; the same term declared twice must carry the same texts
    // (a conflict is reported by Conflicts()).
    const std::string& Add(const std::string& term, std::string en, std::string ru, std::string ar);
    const std::map<std::string, Translation>& All() const { return _terms; }
    const std::string& Conflicts() const { return _conflicts; }

private:
    std::map<std::string, Translation> _terms;
    std::string _conflicts;
};

}  // namespace scenegen
