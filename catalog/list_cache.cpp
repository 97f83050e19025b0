#include "catalog/list_cache.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace zorvi {

namespace {

// The layout: magic, three sizes, the description (QDataStream), then on an 8-byte boundary the
// records and their text. The magic changes whenever the layout does; the record size and a
// known number guard against another build or another machine's byte order.
constexpr char magic[8] = {'Z', 'R', 'V', 'D', 'A', 'T', '0', '2'};
constexpr quint32 byte_order_mark = 0x01020304;
constexpr qint64 header_size = 8 + 3 * 8;

// A message's text read back from the cache, kept for as long as the program runs, as the texts
// written in the program are: only a list's own problems come here, a handful of texts.
const char* kept_text(const QByteArray& text)
{
    static std::mutex guard;
    static std::set<std::string> texts;
    const std::lock_guard<std::mutex> lock(guard);
    return texts.insert(text.toStdString()).first->c_str();
}

qint64 aligned(qint64 offset)
{
    return (offset + 7) / 8 * 8;
}

QByteArray describe(const QString& folder, const std::vector<FolderFile>& files, const FolderLists& lists)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << byte_order_mark << quint32(sizeof(EntryRecord)) << folder << quint32(files.size());
    for (const FolderFile& file : files)
        out << file.name << file.size << file.stamp;
    out << quint32(lists.lists.size());
    for (const GameList& list : lists.lists) {
        out << QByteArray::fromStdString(list.name) << QByteArray::fromStdString(list.version)
            << QByteArray::fromStdString(list.source) << qint32(list.format);
    }
    // A message keeps its untranslated text and its arguments, so it is said in whatever language
    // the program runs in next time.
    out << quint32(lists.messages.size());
    for (const Message& message : lists.messages)
        out << QByteArray(message.text) << message.args;
    out << quint32(lists.table.sizes.size());
    for (const std::uint64_t size : lists.table.sizes)
        out << quint64(size);
    return bytes;
}

// Reads the description back; false when it is not one, or not of these files.
bool read_description(QDataStream& in, const QString& folder, const std::vector<FolderFile>& files, FolderLists* lists)
{
    quint32 mark = 0;
    quint32 record_size = 0;
    QString cached_folder;
    quint32 count = 0;
    in >> mark >> record_size >> cached_folder >> count;
    if (in.status() != QDataStream::Ok || mark != byte_order_mark || record_size != sizeof(EntryRecord) ||
        cached_folder != folder || count != files.size())
        return false;
    for (const FolderFile& file : files) {
        FolderFile cached;
        in >> cached.name >> cached.size >> cached.stamp;
        if (in.status() != QDataStream::Ok || !(cached == file))
            return false;
    }
    const auto read_text = [&]() {
        QByteArray text;
        in >> text;
        return text.toStdString();
    };
    in >> count;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        GameList list;
        list.name = read_text();
        list.version = read_text();
        list.source = read_text();
        qint32 format = 0;
        in >> format;
        if (format < 0 || format > static_cast<qint32>(ListFormat::crc_list))
            return false;
        list.format = static_cast<ListFormat>(format);
        lists->lists.push_back(std::move(list));
    }
    in >> count;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QByteArray text;
        Message message;
        in >> text >> message.args;
        message.text = text.isEmpty() ? nullptr : kept_text(text);
        lists->messages.push_back(std::move(message));
    }
    in >> count;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        quint64 size = 0;
        in >> size;
        lists->table.sizes.push_back(size);
    }
    return in.status() == QDataStream::Ok;
}

void put_number(QByteArray* bytes, quint64 value)
{
    bytes->append(reinterpret_cast<const char*>(&value), sizeof value);
}

quint64 get_number(const uchar* at)
{
    quint64 value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

} // namespace

QString folder_cache_path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/zorvi-dumper/dat-folder.cache");
}

QString built_in_cache_path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/zorvi-dumper/built-in.cache");
}

std::optional<FolderLists> read_folder_cache(const QString& cache, const QString& folder,
                                             const std::vector<FolderFile>& files)
{
    auto file = std::make_shared<QFile>(cache);
    if (!file->open(QIODevice::ReadOnly) || file->size() < header_size)
        return std::nullopt;
    const qint64 file_size = file->size();
    // Mapped, not read: the entries are used where they lie, and only the few an image's CRC-32
    // leads to are ever touched.
    const uchar* base = file->map(0, file_size);
    if (base == nullptr || std::memcmp(base, magic, sizeof magic) != 0)
        return std::nullopt;
    const quint64 description_size = get_number(base + 8);
    const quint64 record_count = get_number(base + 16);
    const quint64 text_size = get_number(base + 24);
    const quint64 limit = static_cast<quint64>(file_size);
    if (description_size > limit || record_count > limit / sizeof(EntryRecord) || text_size > limit)
        return std::nullopt;
    const quint64 records_at = static_cast<quint64>(aligned(header_size + static_cast<qint64>(description_size)));
    const quint64 text_at = records_at + record_count * sizeof(EntryRecord);
    if (text_at + text_size != limit)
        return std::nullopt;

    FolderLists lists;
    const QByteArray description = QByteArray::fromRawData(reinterpret_cast<const char*>(base + header_size),
                                                           static_cast<qsizetype>(description_size));
    QDataStream in(description);
    in.setVersion(QDataStream::Qt_6_4);
    if (!read_description(in, folder, files, &lists))
        return std::nullopt;
    std::vector<std::uint64_t> sizes = std::move(lists.table.sizes);
    lists.table = EntryTable(reinterpret_cast<const EntryRecord*>(base + records_at),
                             static_cast<std::size_t>(record_count), reinterpret_cast<const char*>(base + text_at),
                             static_cast<std::size_t>(text_size), std::shared_ptr<const void>(file, file.get()));
    lists.table.sizes = std::move(sizes);
    lists.table.list_count = lists.lists.size();
    return lists;
}

void write_folder_cache(const QString& cache, const QString& folder, const std::vector<FolderFile>& files,
                        const FolderLists& lists)
{
    if (!QDir().mkpath(QFileInfo(cache).absolutePath()))
        return;
    const QByteArray description = describe(folder, files, lists);
    QByteArray head(magic, sizeof magic);
    put_number(&head, static_cast<quint64>(description.size()));
    put_number(&head, lists.table.size());
    put_number(&head, lists.table.text_size());
    head += description;
    head.append(aligned(head.size()) - head.size(), '\0');

    QSaveFile out(cache);
    if (!out.open(QIODevice::WriteOnly))
        return;
    out.write(head);
    out.write(reinterpret_cast<const char*>(lists.table.begin()),
              static_cast<qint64>(lists.table.size() * sizeof(EntryRecord)));
    out.write(lists.table.text(), static_cast<qint64>(lists.table.text_size()));
    out.commit();
}

} // namespace zorvi
