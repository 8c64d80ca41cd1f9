#pragma once

#include "widgets/screen.h"

class QPushButton;
class SortedListBox;
class TextBox;

// The ready-made comments that the attendance screen offers, kept one per line in
// StandardComments.ini. The list is a working copy loaded from the file at every
// activation; "Update Standard Comments" writes it back in alphabetical order.
class StandardComments : public Screen {
    Q_OBJECT
public:
    explicit StandardComments(const QString& installDir);

protected:
    void activate() override;

private:
    void addLine();
    void takeSelected();
    void updateComments();

    TextBox* m_comment;
    SortedListBox* m_list;
    bool m_loading = false;
};
