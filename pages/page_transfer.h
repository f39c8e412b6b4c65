// A page download to one display, as a transfer.
#pragma once

#include <QString>
#include <string>

#include "pages/page_transmission.h"
#include "transfer/transfer.h"

namespace pavrix {

class PageTransfer : public Transfer {
    Q_OBJECT
public:
    // The message file at `path` into the page `pageText` of the display of
    // the display-ID list entry `entry` (both in Windows-1252).
    PageTransfer(std::unique_ptr<AsyncLink> link, QString path, std::string entry,
                 std::string pageText, QObject* parent = nullptr);

    // A refused dimension then names both in its detail, for the operator
    // of the Send Message window; a script reads the message alone.
    void NameDimensionsInDetail() { m_dimensionDetail = true; }

protected:
    Task<TransferResult> Run() override;

private:
    QString m_path;
    std::string m_entry;
    std::string m_pageText;
    PageFrameStore m_frames;
    bool m_dimensionDetail = false;
};

}  // namespace pavrix
