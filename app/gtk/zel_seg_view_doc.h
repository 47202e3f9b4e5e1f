#pragma once
// The document: it holds no data. The page owns the whole project.

#include <string>

namespace zel {

class CZelSegViewDoc {
public:
    // A new, empty document; its title is never shown (the caption has no document title).
    bool OnNewDocument();
    const std::string& GetTitle() const { return m_title; }

private:
    std::string m_title;
};

}  // namespace zel
