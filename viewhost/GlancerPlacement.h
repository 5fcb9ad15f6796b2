#pragma once
#include "platform/win/RegistryStore.h"

#include <QRect>

// Where Glancer's window was when its user last closed it, per user: the
// registry key "SOFTWARE\Ostrel\Glancer" below the current user's root,
// string values "X", "Y", "CX", "CY" (the window rectangle, frame included)
// and "Status" (3 maximised, 1 otherwise), each a decimal number. A missing
// key reads as Status -1 and an empty rectangle; a value that is missing or
// not a number reads as 0. Registry failures are logged and otherwise
// silent: nothing restored, nothing saved.
class GlancerPlacement {
public:
    enum Status : int { None = -1, Normal = 1, Maximised = 3 };

    explicit GlancerPlacement(kelto::win::RegistryStore store = kelto::win::RegistryStore());

    struct Saved {
        QRect window;
        int status = None;
    };
    Saved load() const;
    // False when nothing could be written.
    bool save(const QRect& window, bool maximised);

private:
    int readNumber(const char* name) const;

    kelto::win::RegistryStore m_store;
};
