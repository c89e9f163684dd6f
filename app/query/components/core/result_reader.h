#pragma once

// A query's whole result read on a thread of its own while the interface goes on: the
// statement is opened as a dynaset on a second connection to the base's file, read to its
// last row and counted. The result grid shows the first rows meanwhile and then takes the
// recordset, which it only reads, with its connection, from the interface thread.

#include <QObject>
#include <QString>

#include <memory>
#include <mutex>
#include <thread>

namespace db {
class Database;
class Recordset;
} // namespace db

namespace query {

class ResultReader : public QObject
{
    Q_OBJECT

public:
    struct Result
    {
        std::shared_ptr<db::Database> base; // the connection the rows are read on
        std::shared_ptr<db::Recordset> rows; // null when the statement did not open
        qint32 count = 0;
    };

    // Starts reading at once.
    ResultReader(const QString& path, const QString& sql, QObject* parent = nullptr);
    // A reading under way is stopped (the engine interrupted) and its thread waited for.
    ~ResultReader() override;
    ResultReader(const ResultReader&) = delete;
    ResultReader& operator=(const ResultReader&) = delete;

    // Asks a reading under way to stop, without waiting: it ends without a result and
    // without finished().
    void stop();
    bool isFinished() const;
    // Once finished, the result, given once; before, an empty one.
    Result take();

signals:
    // Emitted from the reading thread once the result is complete.
    void finished();

private:
    void read(const QString& path, const QString& sql);

    mutable std::mutex m_mutex;
    Result m_result;
    bool m_stopping = false;
    bool m_finished = false;
    std::thread m_thread;
};

} // namespace query
