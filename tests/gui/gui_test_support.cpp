#include "gui_test_support.h"

#include <fstream>
#include <iterator>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QThread>

#include "sim/sim_device.h"

namespace guitest {

QStringList console_lines(const QTextEdit* console)
{
    // "<hr><br>" appended to the console becomes three blocks: an empty paragraph, the rule, and
    // a paragraph holding the line break. They are shown as the one entry "<hr>".
    const QString line_break(QChar(0x2028));
    QStringList lines;
    for (QTextBlock block = console->document()->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
            if (!lines.isEmpty() && lines.last().isEmpty())
                lines.removeLast();
            lines << QStringLiteral("<hr>");
            if (block.next().isValid() && block.next().text() == line_break)
                block = block.next();
        } else {
            lines << block.text();
        }
    }
    return lines;
}

bool wait_until(const std::function<bool()>& done, int limit_ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit_ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

std::unique_ptr<zorvi::USBPortWin> make_absent_reader_port()
{
    return std::make_unique<zorvi::USBPortWin>(
        []() -> zorvi::Expected<std::unique_ptr<zorvi::Transport>> {
            return zorvi::failed(zorvi::Outcome::device_open_error, {"no reader attached", {}});
        },
        &zorvi::system_clock());
}

std::vector<std::uint8_t> read_file_bytes(const QString& path)
{
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TestGui::idle() const
{
    return info_button->isEnabled() && read_button->isEnabled() && !cancel_button->isEnabled();
}

bool TestGui::busy() const
{
    return !info_button->isEnabled() && !read_button->isEnabled() && cancel_button->isEnabled();
}

QString TestGui::ask_save_file_name(const QString& caption, const QString& dir, const QString& filter)
{
    save_dialog_calls.push_back({caption, dir, filter});
    if (save_answers.empty())
        return {};
    QString answer = save_answers.front();
    save_answers.pop_front();
    return answer;
}

} // namespace guitest
