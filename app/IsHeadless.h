#pragma once
// No display and no platform chosen (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM unset or
// empty): the program runs the model without a window. Without Qt.
bool IsHeadless();
