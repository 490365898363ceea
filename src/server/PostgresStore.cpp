#include "PostgresStore.h"

#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <pqxx/pqxx>
#include <thread>
#include <utility>
#include <vector>

#include "PostgresSession.h"
#include "SqlTransaction.h"
#include "StoreSchema.h"
#include "StoreStatements.h"

namespace pimra::server {

namespace {

// Taken by every process that looks at the schema version, so only one migrates at a time.
constexpr std::int64_t kMigrationLock = 0x70696d7261;  // "pimra"
constexpr int kMaxAttempts = 5;
// A statement waits at most this long, for a lock or for the database, before it fails.
constexpr const char* kStatementTimeout = "10s";
constexpr const char* kNowMs = "now_ms";

}  // namespace

// Open connections, each with the store's statements prepared; a thread takes one for a
// transaction and gives it back. Connections that broke are dropped and made anew.
class PostgresStore::Pool {
  public:
    Pool(std::string uri, int maxConnections)
        : uri_(std::move(uri)), max_(std::max(1, maxConnections)) {}

    class Lease {
      public:
        explicit Lease(Pool& pool) : pool_(pool), connection_(pool.take()) {}
        ~Lease() { pool_.giveBack(std::move(connection_), broken_); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        pqxx::connection& connection() { return *connection_; }
        void markBroken() { broken_ = true; }

      private:
        Pool& pool_;
        std::unique_ptr<pqxx::connection> connection_;
        bool broken_ = false;
    };

    std::unique_ptr<pqxx::connection> open() const {
        try {
            auto connection = std::make_unique<pqxx::connection>(uri_);
            pqxx::nontransaction setup(*connection);
            setup.exec(std::string("SET statement_timeout = '") + kStatementTimeout + "'");
            // A change counts as done only once the database has it on disk.
            setup.exec(
                "SELECT set_config('synchronous_commit', 'on', false) "
                "WHERE current_setting('synchronous_commit') = 'off'");
            setup.commit();
            prepareStoreStatements(*connection, texts_);
            connection->prepare(kNowMs,
                                "SELECT (extract(epoch FROM clock_timestamp()) * 1000)::bigint");
            return connection;
        } catch (const pqxx::failure& error) {
            throw StoreError("cannot connect to " + withoutPassword(uri_) + ": " + error.what());
        }
    }

    // Connections left idle when one broke are likely broken too (a restart of the database).
    void dropIdle() {
        std::lock_guard lock(mutex_);
        open_ -= static_cast<int>(idle_.size());
        idle_.clear();
        freed_.notify_all();
    }

    std::uint64_t waits() const { return waits_.load(); }
    int openCount() {
        std::lock_guard lock(mutex_);
        return open_;
    }

  private:
    std::unique_ptr<pqxx::connection> take() {
        {
            std::unique_lock lock(mutex_);
            if (idle_.empty() && open_ >= max_) ++waits_;
            freed_.wait(lock, [&] { return !idle_.empty() || open_ < max_; });
            if (!idle_.empty()) {
                auto connection = std::move(idle_.back());
                idle_.pop_back();
                return connection;
            }
            ++open_;
        }
        try {
            return open();
        } catch (...) {
            std::lock_guard lock(mutex_);
            --open_;
            freed_.notify_one();
            throw;
        }
    }

    void giveBack(std::unique_ptr<pqxx::connection> connection, bool broken) {
        std::lock_guard lock(mutex_);
        if (broken || !connection || !connection->is_open()) {
            --open_;
        } else {
            idle_.push_back(std::move(connection));
        }
        freed_.notify_one();
    }

    const std::string uri_;
    const std::vector<std::string> texts_ = storeStatements(kPostgresDialect);
    const int max_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
    int open_ = 0;
    std::atomic<std::uint64_t> waits_{0};
};

PostgresStore::PostgresStore(const std::string& uri, int maxConnections)
    : uri_(uri), pool_(std::make_unique<Pool>(uri, maxConnections)) {
    migrate();
}

PostgresStore::~PostgresStore() = default;

bool PostgresStore::isConnectionUri(const std::string& text) {
    return text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0;
}

std::string PostgresStore::withoutPassword(const std::string& uri) {
    std::string text = uri;
    if (isConnectionUri(text)) {
        // postgresql://user:password@host/...: the password runs from the first ':' after the
        // scheme to the last '@' before the path.
        const std::size_t start = text.find("://") + 3;
        const std::size_t end = text.find_first_of("/?", start);
        const std::size_t at = text.rfind('@', end == std::string::npos ? text.size() : end);
        if (at != std::string::npos && at > start) {
            const std::size_t colon = text.find(':', start);
            if (colon != std::string::npos && colon < at)
                text.replace(colon + 1, at - colon - 1, "***");
        }
    }
    for (const char* name : {"password=", "password ="}) {
        for (std::size_t at = text.find(name); at != std::string::npos;
             at = text.find(name, at + 1)) {
            const std::size_t value = at + std::string(name).size();
            const std::size_t end = text.find_first_of("& ", value);
            text.replace(value, (end == std::string::npos ? text.size() : end) - value, "***");
        }
    }
    return text;
}

void PostgresStore::migrate() {
    for (;;) {
        Pool::Lease lease(*pool_);
        try {
            pqxx::work tx(lease.connection());
            tx.exec("SET LOCAL statement_timeout = 0");
            tx.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLock);
            tx.exec("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)");
            const auto r = tx.exec("SELECT version FROM schema_version");
            if (r.empty()) tx.exec("INSERT INTO schema_version(version) VALUES(0)");
            const int version = r.empty() ? 0 : r[0][0].as<int>();
            if (r.size() > 1) {
                throw StoreError("the database " + withoutPassword(uri_) +
                                 " has a broken schema version");
            }
            checkSchemaVersion(version, withoutPassword(uri_));
            if (version == latestSchemaVersion()) {
                tx.commit();
                return;
            }
            PostgresSession session(tx, true);
            upgradeSchema(session, kPostgresDialect, version + 1);
            tx.exec_params("UPDATE schema_version SET version = $1", version + 1);
            tx.commit();
        } catch (const pqxx::failure& error) {
            lease.markBroken();
            throw StoreError("cannot bring the schema of " + withoutPassword(uri_) +
                             " up to date: " + error.what());
        }
    }
}

int PostgresStore::schemaVersion() {
    Pool::Lease lease(*pool_);
    try {
        pqxx::nontransaction tx(lease.connection());
        return tx.exec("SELECT version FROM schema_version")[0][0].as<int>();
    } catch (const pqxx::failure& error) {
        lease.markBroken();
        throw StoreError(std::string("cannot read the schema version: ") + error.what());
    }
}

std::int64_t PostgresStore::databaseTimeMs() {
    Pool::Lease lease(*pool_);
    try {
        pqxx::nontransaction tx(lease.connection());
        return tx.exec_prepared(kNowMs)[0][0].as<std::int64_t>();
    } catch (const pqxx::failure& error) {
        lease.markBroken();
        throw StoreError(std::string("cannot read the database's clock: ") + error.what());
    }
}

PostgresStore::Stats PostgresStore::stats() const {
    return Stats{writes_.load(),   retries_.load(), lostConnections_.load(),
                 failures_.load(), pool_->waits(),  pool_->openCount()};
}

std::string PostgresStore::describeChanges(const Stats& before, const Stats& now) {
    const std::uint64_t writes = now.writes - before.writes;
    const std::uint64_t retries = now.retries - before.retries;
    const std::uint64_t lost = now.lostConnections - before.lostConnections;
    const std::uint64_t failures = now.failures - before.failures;
    const std::uint64_t waits = now.connectionWaits - before.connectionWaits;
    if (writes == 0 && retries == 0 && lost == 0 && failures == 0 && waits == 0) return "";
    return "store: " + std::to_string(writes) + " changes, " + std::to_string(retries) +
           " run again after a conflict, " + std::to_string(failures) + " failed, " +
           std::to_string(lost) + " connections lost, " + std::to_string(waits) +
           " waited for a connection, " + std::to_string(now.connections) + " open";
}

void PostgresStore::write(const Work& work) {
    run(work, true);
}

void PostgresStore::read(const Work& work) {
    run(work, false);
}

void PostgresStore::run(const Work& work, bool writing) {
    for (int attempt = 1;; ++attempt) {
        Pool::Lease lease(*pool_);
        try {
            if (writing) {
                pqxx::work tx(lease.connection());
                PostgresSession session(tx, true);
                SqlTransaction transaction(session, kPostgresDialect);
                work(transaction);
                tx.commit();
                ++writes_;
            } else {
                pqxx::nontransaction tx(lease.connection());
                PostgresSession session(tx, false);
                SqlTransaction transaction(session, kPostgresDialect);
                work(transaction);
            }
            return;
        } catch (const pqxx::in_doubt_error& error) {
            // The connection went during the commit: the change may or may not have landed,
            // and running it again could apply it twice.
            lease.markBroken();
            ++lostConnections_;
            ++failures_;
            throw StoreError(std::string("the outcome of a change is unknown: ") + error.what());
        } catch (const pqxx::transaction_rollback& error) {
            // A deadlock or a serialization conflict: the database undid it all.
            if (attempt == kMaxAttempts) {
                ++failures_;
                throw StoreError(error.what());
            }
            ++retries_;
            std::this_thread::sleep_for(std::chrono::milliseconds(attempt * attempt));
        } catch (const pqxx::broken_connection& error) {
            // Nothing was committed; another connection may reach the database again.
            lease.markBroken();
            pool_->dropIdle();
            ++lostConnections_;
            if (attempt == kMaxAttempts) {
                ++failures_;
                throw StoreError(error.what());
            }
        } catch (const pqxx::failure& error) {
            ++failures_;
            throw StoreError(error.what());
        }
    }
}

}  // namespace pimra::server
