#pragma once

#include "widgets/screen.h"

class SortedListBox;

// The help viewer: the whole help text, one line per item, opened at the last line that
// holds the heading named in HelpModuleItem.ini.
class CorvathHelp : public Screen {
    Q_OBJECT
public:
    explicit CorvathHelp(const QString& installDir, QWidget* parent = nullptr);

protected:
    void activate() override;

private:
    SortedListBox* m_list;
};
