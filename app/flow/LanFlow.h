// What the game does when the LAN host this device plays with is gone.
#pragma once

namespace flow {

// The chosen host is gone (main thread): a device still in its host's lobby or match leaves it
// for the main menu with a notice. A finished match keeps its results on screen, and a join the
// host never answered leaves the LAN list open for another try.
void HostLeft();

}  // namespace flow
