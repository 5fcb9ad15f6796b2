#include "platform/drawkit/render/DragTracker.h"

#include "platform/drawkit/command/InputOptions.h"
#include "platform/drawkit/command/UserIO.h"
#include "platform/drawkit/db/KitError.h"
#include "platform/drawkit/render/Editor.h"

namespace kelto::drawkit {

bool DragTracker::follow(UserIO& userIO, const std::string& prompt)
{
    constexpr int kOptions = InputOptions::kNoProjection | InputOptions::kCapture | InputOptions::kNoSnap;
    m_moved = false;
    for (;;) {
        try {
            const Point3 answered = userIO.getPoint(prompt, kOptions, this);
            m_last = m_last ? std::nullopt : std::optional<QPointF>(m_editor.toScreen(answered));
        } catch (const KitError& error) {
            const KitErrorCode code = error.code();
            if (code == KitErrorCode::Cancelled || code == KitErrorCode::EmptyInput || code == KitErrorCode::OtherInput)
                return m_moved;
            throw;
        }
    }
}

// The editor gives the move in drawing coordinates of the view as it is
// now; back on the screen it is where the cursor is.
void DragTracker::setValue(const Point3& point)
{
    if (!m_last)
        return;
    const QPointF cursor = m_editor.toScreen(point);
    if (cursor != *m_last && m_step(cursor - *m_last))
        m_moved = true;
    m_last = cursor;
}

} // namespace kelto::drawkit
