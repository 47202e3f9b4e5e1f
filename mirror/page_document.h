#pragma once
// The page as the mirror tick sees it: a few elements found by id, their "checked" attribute and
// their inner text. The tick never touches the browser engine; the host supplies an implementation
// (a snapshot of the live page, or a fake in tests).

#include <optional>
#include <string>
#include <string_view>

namespace zel {

class IPageElement {
public:
    virtual ~IPageElement() = default;

    // True when the element's "checked" attribute is set (a checked checkbox); false when it is
    // clear or the element has no such attribute.
    virtual bool IsChecked() const = 0;

    // The element's inner text, or nothing when it cannot be read.
    virtual std::optional<std::string> GetInnerText() const = 0;

    // Sets the element's inner text. The text is always text, never markup.
    virtual void PutInnerText(std::string_view text) = 0;
};

class IPageDocument {
public:
    virtual ~IPageDocument() = default;

    // The element with this id, or nullptr when the page has none (yet). The pointer stays valid
    // for as long as the document object lives.
    virtual IPageElement* GetElementById(std::string_view id) = 0;
};

// The ids of the bridge elements, in the order the tick looks them up.
inline constexpr std::string_view kIdConnLost = "connLost";
inline constexpr std::string_view kIdRegisterValue = "registerValue";
inline constexpr std::string_view kIdPIDValue = "PIDValue";
inline constexpr std::string_view kIdModeSwitch = "modeSwitch";

// The bridge texts.
inline constexpr std::string_view kTextDisconnect = "disconnect";

}  // namespace zel
