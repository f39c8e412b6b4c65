// A page download to one display, as a transfer.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "pages/page_send_checks.h"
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
    // The file's refusal of the page (translated) with what is there instead;
    // none when it may go.
    std::optional<TransferMessage> FileRefusal() const;
    // A file that makes no frames for the display is refused (and told)
    // before the link opens.
    bool RefuseUnsendable(const PageDestination& destination);
    // Sends the open link the file's frames, tells how it went and closes it.
    Task<TransferResult> Download(PageDestination destination);
    QString FailureText(const PageDestination& destination, int failedLine) const;

    QString m_path;
    std::string m_entry;
    std::string m_pageText;
    PageFrameStore m_frames;
    bool m_dimensionDetail = false;
};

}  // namespace pavrix
