/*
 * Both lookups scan the four fixed elements in order and compare ids.
 */
#include "mirror/memory_page_document.h"

namespace zel {

const std::string& CMemoryPageDocument::Text(std::string_view id) const {
    // Static, so a reference to it stays valid for an unknown id.
    static const std::string kNone;
    for (const Element& element : m_elements) {
        if (element.id == id) return element.text;
    }
    return kNone;
}

CMemoryPageDocument::Element* CMemoryPageDocument::Find(std::string_view id) {
    for (Element& element : m_elements) {
        if (element.id == id) return &element;
    }
    return nullptr;
}

}  // namespace zel
