#include "query/components/core/result_reader.h"

#include <chrono>

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/recordset.h"

namespace query {

namespace {

// Runs a step whose failure leaves what was read so far.
template <typename Step>
void passOver(Step step)
{
    try {
        step();
    } catch (const db::Error&) {
    }
}

} // namespace

ResultReader::ResultReader(const QString& path, const QString& sql, QObject* parent)
    : QObject(parent), m_thread([this, path, sql] { read(path, sql); })
{
}

ResultReader::~ResultReader()
{
    // Interrupted again until the thread ends: an interruption reaches only the statement
    // running when it comes.
    for (;;) {
        stop();
        if (isFinished())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m_thread.join();
}

void ResultReader::stop()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
    if (!m_finished && m_result.base)
        m_result.base->Interrupt();
}

bool ResultReader::isFinished() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_finished;
}

ResultReader::Result ResultReader::take()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_finished)
        return Result();
    return std::move(m_result);
}

void ResultReader::read(const QString& path, const QString& sql)
{
    Result result;
    bool stopping = false;
    try {
        std::shared_ptr<db::Database> base = db::OpenDatabase(path);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_result.base = base; // from here on the destructor can interrupt it
            stopping = m_stopping;
        }
        if (!stopping) {
            result.base = std::move(base);
            passOver([&] { result.rows = result.base->OpenRecordset(sql, db::dbOpenDynaset); });
        }
        if (result.rows) {
            // Standing on the last row reads the whole result, so that it is counted.
            passOver([&] { result.rows->MoveLast(); });
            passOver([&] { result.rows->MoveFirst(); });
            passOver([&] { result.count = result.rows->RecordCount(); });
        }
    } catch (const db::Error&) {
        // The base did not open: no recordset.
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        stopping = m_stopping;
        if (stopping)
            result = Result(); // an interrupted reading is not a result
        m_result = std::move(result);
        m_finished = true;
    }
    if (!stopping)
        emit finished();
}

} // namespace query
