#include "mirror/mirror_page.h"

#include <algorithm>

namespace zel {
namespace {

// Stands for a PIDValue the page holds but the host never wrote: not empty, so the chip word is
// not identified, and unlike any text a tick writes, so the next write goes out.
constexpr std::string_view kUnknownPIDValue = "?";

}  // namespace

void CMirrorPage::OnPageTold(bool emulatorMode, bool pidValueEmpty) {
    m_bHasPage = true;
    Element& pidValue = m_elements[2];
    if (pidValueEmpty) {
        pidValue.text = std::string();
    } else if (!pidValue.text || pidValue.text->empty()) {
        pidValue.text = std::string(kUnknownPIDValue);
    }
    m_elements[0].text.reset();
    m_elements[1].text.reset();
    m_elements[3].checked = emulatorMode;
}

IPageElement* CMirrorPage::GetElementById(std::string_view id) {
    for (Element& element : m_elements) {
        if (element.Id() == id) return &element;
    }
    return nullptr;
}

void CMirrorPage::Element::PutInnerText(std::string_view value) {
    if (text && *text == value) return;
    text = std::string(value);
    m_owner.Record(m_id, value);
}

void CMirrorPage::Record(std::string_view id, std::string_view text) {
    const auto it = std::find_if(m_writes.begin(), m_writes.end(), [&](const auto& write) { return write.first == id; });
    if (it != m_writes.end()) {
        it->second = std::string(text);
    } else {
        m_writes.emplace_back(std::string(id), std::string(text));
    }
}

PageWrites CMirrorPage::TakeWrites() {
    PageWrites writes;
    writes.swap(m_writes);
    return writes;
}

}  // namespace zel
