#include "dump/reader_memory.h"

#include <algorithm>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

#include "device/commands.h"
#include "device/usb_port_win.h"
#include "device/in_step_link.h"
#include "device/requests_ahead.h"

namespace zorvi {

namespace {

const QString queues_word = QStringLiteral("queues");
const QString one_at_a_time_word = QStringLiteral("one-at-a-time");

QStringList memory_lines()
{
    QFile file(reader_memory_path());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines;
    // A reader's line is short; a file far larger than any list of readers is not ours to read.
    while (!file.atEnd() && lines.size() < 1000)
        lines.push_back(QString::fromUtf8(file.readLine(4096)).trimmed());
    return lines;
}

} // namespace

QString reader_memory_path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/zorvi-dumper/readers");
}

std::string reader_key(const USBPortWin& port, const DeviceInfo& info)
{
    const std::string identity = port.reader_identity();
    return identity.empty() ? identity : identity + " firmware " + firmware_version_text(info);
}

std::optional<bool> remembered_queueing(const std::string& identity)
{
    if (identity.empty())
        return std::nullopt;
    const QString who = QString::fromStdString(identity);
    for (const QString& line : memory_lines()) {
        const qsizetype space = line.indexOf(u' ');
        if (space <= 0 || line.mid(space + 1) != who)
            continue;
        const QString word = line.left(space);
        if (word == queues_word)
            return true;
        if (word == one_at_a_time_word)
            return false;
    }
    return std::nullopt;
}

namespace {

// The file with the reader's line replaced by `word`, or dropped when there is none.
void rewrite_memory(const std::string& identity, const std::optional<QString>& word)
{
    if (identity.empty() || identity.find('\n') != std::string::npos)
        return;
    const QString who = QString::fromStdString(identity);
    QStringList kept;
    for (const QString& line : memory_lines()) {
        const qsizetype space = line.indexOf(u' ');
        if (!line.isEmpty() && (space <= 0 || line.mid(space + 1) != who))
            kept.push_back(line);
    }
    if (word)
        kept.push_back(*word + u' ' + who);
    const QString path = reader_memory_path();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    if (!kept.isEmpty())
        file.write((kept.join(u'\n') + u'\n').toUtf8());
    file.commit();
}

} // namespace

void remember_queueing(const std::string& key, bool queues)
{
    rewrite_memory(key, queues ? queues_word : one_at_a_time_word);
}

void forget_queueing(const std::string& key)
{
    if (remembered_queueing(key))
        rewrite_memory(key, std::nullopt);
}

void keep_what_the_link_learned(const InStepLink& link, const std::string& key)
{
    if (link.ahead_failed()) {
        // A request sent ahead that was lost outright is a reader that does not queue; answers
        // that came garbled say nothing for sure, and the next session asks again.
        if (link.learned_queueing() == false)
            remember_queueing(key, false);
        else
            forget_queueing(key);
        return;
    }
    if (const std::optional<bool> learned = link.learned_queueing(); learned && remembered_queueing(key) != learned)
        remember_queueing(key, *learned);
}

bool reader_takes_requests_ahead(InStepLink& link, const std::string& identity, std::int32_t address,
                                 const unsigned char* expected, int length)
{
    if (link.ahead_failed())
        return false;
    if (const std::optional<bool> remembered = remembered_queueing(identity))
        return *remembered;
    // The bytes once more, and while they stream in, a short stretch of them again.
    const int second = std::min(length, 16);
    std::vector<unsigned char> first_answer(static_cast<std::size_t>(length));
    std::vector<unsigned char> second_answer(static_cast<std::size_t>(second));
    BlockSource source;
    source.address = address;
    const AheadProbeResult probe =
        link.probe_ahead({{source, first_answer.data(), length}, {source, second_answer.data(), second}});
    const bool same = std::equal(first_answer.begin(), first_answer.end(), expected) &&
                      std::equal(second_answer.begin(), second_answer.end(), expected);
    switch (probe.outcome) {
    case AheadProbe::queues:
        // Whole but other bytes: more likely a bit gone wrong than a reader that mixes up
        // requests. Nothing to remember from that.
        if (!same)
            return false;
        remember_queueing(identity, true);
        return true;
    case AheadProbe::one_at_a_time: remember_queueing(identity, false); return false;
    case AheadProbe::undecided:
    case AheadProbe::failed: return false;
    }
    return false;
}

} // namespace zorvi
