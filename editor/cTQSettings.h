#pragma once
// Process-wide editor settings: written by the main window, read by the items when they paint
// and animate. One program, one window, so plain static values; user-interface thread only.
class QGraphicsView;

class cTQSettings
{
public:
    // Node label point size (the main window's text size slider).
    static int textSize() { return s_textSize; }
    static void setTextSize(int size) { s_textSize = size; }

    static bool animate() { return s_animate; }
    static void setAnimate(bool on) { s_animate = on; }
    // Milliseconds an animated item waits between its highlight states.
    static int animationDelay() { return s_animationDelay; }
    static void setAnimationDelay(int ms) { s_animationDelay = ms; }

    // The view whose viewport the animation repaints at once; null when there is none.
    static QGraphicsView *view() { return s_view; }
    static void setView(QGraphicsView *view) { s_view = view; }

    // Set while the main window tears the model down (clearing it, or closing): queues and
    // fusion queues then skip keeping each other and the links consistent, which would walk
    // the whole registry for every element that goes.
    static bool closing() { return s_closing; }
    static void setClosing(bool closing) { s_closing = closing; }

    // The model's running indicator is 1: labels show run figures, property fields are
    // disabled.
    static bool runMode();

private:
    static inline int s_textSize = 12;
    static inline bool s_animate = false;
    static inline int s_animationDelay = 0;
    static inline QGraphicsView *s_view = nullptr;
    static inline bool s_closing = false;
};
