#pragma once
// What every step frame of the wizard window has below its title: the
// column of its controls, headed by a bold line, and the row of its two
// buttons at the right.

class QGroupBox;
class QPushButton;
class QString;
class QVBoxLayout;

namespace packages {

// The frame's column, below its title: the heading (none without a name),
// then a space.
QVBoxLayout* frame_column(QGroupBox* frame, const char* headingName, const QString& heading);

// "< BACK" and the next button, at the right of a row of their own.
void add_step_buttons(QVBoxLayout* column, QPushButton* back, QPushButton* next);

}  // namespace packages
