// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rule of the dock pages that hand the keys they do not use to the main
// window (sigRelayKeyEvent): the arrow keys move within the page and never
// go there. GUI thread only.

class QKeyEvent;

namespace QvxKeyRelay {

// One of the four arrow keys, which a page keeps.
bool bIsArrowKey(int lKey);

// An arrow key the page did not use is accepted, and stays; true for it,
// false for any other key (which the page relays).
bool bKeepArrowKey(QKeyEvent* poEvent);

} // namespace QvxKeyRelay
