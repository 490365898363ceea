#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <pqxx/pqxx>
#include <thread>
#include <vector>

#include "PostgresTestCluster.h"
#include "server/PostgresStore.h"
#include "server/StoreSchema.h"
#include "server/TableRules.h"

namespace pimra::server {
namespace {

using test::postgresCluster;

// A bound on waiting for another thread, far beyond what the step takes; never reached when
// the store works.
constexpr auto kPatience = std::chrono::seconds(60);

class PostgresStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        database_ = std::make_unique<test::PgTestDatabase>(postgresCluster().socketUri("postgres"));
    }
    const std::string& uri() const { return database_->uri(); }
    void sql(const std::string& statement) {
        pqxx::connection connection(uri());
        pqxx::nontransaction tx(connection);
        tx.exec(statement);
    }
    std::unique_ptr<test::PgTestDatabase> database_;
};

// What every store does is in StoreContractTest; here is what only the shared database does.
TEST_F(PostgresStoreTest, TheNextProcessFindsTheDataOverEitherAddressAndTheDatabasesClock) {
    {
        PostgresStore store(uri());
        store.write([&](StoreTransaction& tx) { tx.addAccount({"Иван", "hash", "иван"}, 1); });
    }
    // The same database by host and port, as another machine names it.
    PostgresStore store(postgresCluster().tcpUri(database_->name()));
    store.read(
        [&](StoreTransaction& tx) { EXPECT_EQ(tx.findAccount("Иван")->passwordHash, "hash"); });
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto machineMs = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch);
    EXPECT_NEAR(static_cast<double>(store.databaseTimeMs()), static_cast<double>(machineMs.count()),
                60'000.0);
}

TEST_F(PostgresStoreTest, RefusesAnUnreachableDatabaseWithoutTellingItsPassword) {
    try {
        PostgresStore store("postgresql://someone:secret@127.0.0.1:1/none");
        ADD_FAILURE() << "an unreachable database was opened";
    } catch (const StoreError& error) {
        // The message names the database without its password.
        const std::string text = error.what();
        EXPECT_NE(text.find("postgresql://someone:***@127.0.0.1:1/none"), std::string::npos);
        EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    }
}

TEST_F(PostgresStoreTest, ProcessesStartingTogetherMigrateOnce) {
    std::vector<std::future<int>> versions;
    for (int i = 0; i < 4; ++i) {
        versions.push_back(std::async(std::launch::async, [&] {
            PostgresStore store(uri(), 1);
            return store.schemaVersion();
        }));
    }
    for (auto& version : versions) EXPECT_EQ(version.get(), latestSchemaVersion());
}

// Two stores stand for two server processes on one database.
TEST_F(PostgresStoreTest, ChangesOfOneTableFromTwoProcessesAreSerialisedAndOthersRunBeside) {
    PostgresStore first(uri());
    PostgresStore second(uri());
    std::int64_t held = 0;
    std::int64_t other = 0;
    first.write([&](StoreTransaction& tx) {
        held = tx.addTable(TableRules::newTable("a", 60, 0, 0));
        other = tx.addTable(TableRules::newTable("b", 60, 0, 0));
    });

    // While the first process holds one table, the second changes another.
    std::promise<void> holding;
    std::promise<void> release;
    auto holder = std::async(std::launch::async, [&] {
        first.write([&](StoreTransaction& tx) {
            TableRow table = *tx.findTable(held);
            holding.set_value();
            release.get_future().wait_for(kPatience);
            table.lastRecord += 1;
            tx.updateTable(table);
        });
    });
    ASSERT_EQ(holding.get_future().wait_for(kPatience), std::future_status::ready);
    auto beside = std::async(std::launch::async, [&] {
        second.write([&](StoreTransaction& tx) {
            TableRow table = *tx.findTable(other);
            table.lastRecord = 7;
            tx.updateTable(table);
        });
    });
    EXPECT_EQ(beside.wait_for(kPatience), std::future_status::ready)
        << "a change of another table waited for the held one";
    release.set_value();
    holder.get();
    beside.get();

    // Read, change, write from both processes at once: no change is lost.
    constexpr int kEach = 25;
    const auto bump = [&](PostgresStore& store) {
        for (int i = 0; i < kEach; ++i) {
            store.write([&](StoreTransaction& tx) {
                TableRow table = *tx.findTable(held);
                table.lastRecord += 1;
                tx.updateTable(table);
            });
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) {
        threads.emplace_back(bump, std::ref(first));
        threads.emplace_back(bump, std::ref(second));
    }
    for (auto& thread : threads) thread.join();
    first.read([&](StoreTransaction& tx) {
        EXPECT_EQ(tx.findTable(held)->lastRecord, 1 + 4 * kEach);
        EXPECT_EQ(tx.findTable(other)->lastRecord, 7);
    });
}

TEST_F(PostgresStoreTest, ADeadlockIsUndoneAndRunAgain) {
    PostgresStore first(uri());
    PostgresStore second(uri());
    std::int64_t a = 0;
    std::int64_t b = 0;
    first.write([&](StoreTransaction& tx) {
        a = tx.addTable(TableRules::newTable("a", 60, 0, 0));
        b = tx.addTable(TableRules::newTable("b", 60, 0, 0));
    });
    // Each holds one table and then asks for the other's.
    std::atomic<int> runs{0};
    std::atomic<int> holding{0};
    const auto crosswise = [&](PostgresStore& store, std::int64_t mine, std::int64_t theirs) {
        store.write([&](StoreTransaction& tx) {
            ++runs;
            TableRow own = *tx.findTable(mine);
            if (holding.fetch_add(1) < 2) {
                // Only on the first runs: wait until both hold their table.
                const auto until = std::chrono::steady_clock::now() + kPatience;
                while (holding.load() < 2 && std::chrono::steady_clock::now() < until) {
                    std::this_thread::yield();
                }
            }
            TableRow their = *tx.findTable(theirs);
            own.lastRecord += 1;
            their.lastRecord += 10;
            tx.updateTable(own);
            tx.updateTable(their);
        });
    };
    std::thread one(crosswise, std::ref(first), a, b);
    std::thread two(crosswise, std::ref(second), b, a);
    one.join();
    two.join();
    EXPECT_GE(runs.load(), 3) << "no deadlock happened";
    EXPECT_GE(first.stats().retries + second.stats().retries, 1u);
    EXPECT_EQ(first.stats().writes + second.stats().writes, 3u);
    EXPECT_EQ(first.stats().failures + second.stats().failures, 0u);
    first.read([&](StoreTransaction& tx) {
        EXPECT_EQ(tx.findTable(a)->lastRecord, 11);
        EXPECT_EQ(tx.findTable(b)->lastRecord, 11);
    });
}

TEST_F(PostgresStoreTest, LimitsAndLookAlikeLoginsHoldAcrossProcessesAtOnce) {
    PostgresStore first(uri());
    PostgresStore second(uri());
    std::atomic<int> accounts{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            PostgresStore& store = i % 2 ? first : second;
            store.write([&](StoreTransaction& tx) {
                // At most five events of a key, counted before each is added.
                if (tx.countEvents("registration\n10.0.0.1", 0) < 5) {
                    tx.addEvent("registration\n10.0.0.1", 1);
                }
            });
            bool added = false;
            store.write([&](StoreTransaction& tx) {
                added = tx.addAccount({"ivan" + std::string(i, 'I'), "h", "ivan"}, 1);
            });
            if (added) ++accounts;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(accounts.load(), 1);
    first.read(
        [](StoreTransaction& tx) { EXPECT_EQ(tx.countEvents("registration\n10.0.0.1", 0), 5); });
}

TEST_F(PostgresStoreTest, ConnectionsThatTheDatabaseDroppedAreMadeAnew) {
    PostgresStore store(uri());
    store.write([](StoreTransaction& tx) { tx.addAccount({"a", "h", "a"}, 1); });
    sql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
        "WHERE datname = current_database() AND pid <> pg_backend_pid()");
    store.write([](StoreTransaction& tx) { tx.addAccount({"b", "h", "b"}, 1); });
    store.read([](StoreTransaction& tx) {
        EXPECT_TRUE(tx.findAccount("a"));
        EXPECT_TRUE(tx.findAccount("b"));
    });
    EXPECT_GE(store.stats().lostConnections, 1u);
    EXPECT_EQ(store.stats().failures, 0u);
}

TEST(PostgresStoreStatsTest, TheLogLineTellsWhatHappenedSinceTheLastOne) {
    const PostgresStore::Stats before{100, 2, 1, 0, 7, 16};
    EXPECT_EQ(PostgresStore::describeChanges(before, before), "");
    EXPECT_EQ(PostgresStore::describeChanges(before, {150, 5, 1, 1, 7, 12}),
              "store: 50 changes, 3 run again after a conflict, 1 failed, 0 connections lost, 0 "
              "waited for a connection, 12 open");
    // A minute with nothing but lost connections is worth a line too.
    EXPECT_NE(PostgresStore::describeChanges(before, {100, 2, 4, 0, 7, 0}), "");
}

}  // namespace
}  // namespace pimra::server
