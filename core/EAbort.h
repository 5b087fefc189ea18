#pragma once

// The silent abort: thrown to end an operation after its cause has already been
// told to the user. It carries nothing, and the program's last-resort error box
// shows nothing for it. It is deliberately not a std::exception, so handlers of
// ordinary errors let it pass.
class EAbort {};
