/*
 * Starts each new document with a fixed title and always succeeds.
 */
#include "app/gtk/zel_seg_view_doc.h"

namespace zel {

bool CZelSegViewDoc::OnNewDocument() {
    m_title = "Zelvora";
    return true;
}

}  // namespace zel
