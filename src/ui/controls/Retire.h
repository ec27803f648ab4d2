#pragma once

class QWidget;

// Hides the widget and deletes it once the current event is over: replaced content may be
// handling the event that replaced it. Null is ignored.
void retire(QWidget *widget);
