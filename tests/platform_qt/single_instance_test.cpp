/*
 * Tests Single_Instance, which lets a first copy Listen on a local socket path and a later copy
 * Hand_Over to it, making the first copy run its callback. The sockets live in a fresh temporary
 * folder for each test. Raw POSIX sockets play a killed copy's leftover file and a caller that
 * sends junk.
 */
#include "platform/qt/single_instance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstring>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using platform::qt::Single_Instance;

QString Socket_In(const test_support::Temp_Dir& dir) { return QString::fromStdString(dir.File("markstow.socket")); }

// What a copy killed while running leaves: a socket file nobody listens on.
void Leave_Stale_Socket(const std::string& path) {
    // The socket is bound and listening but closed without unlinking, so the file stays with no
    // one behind it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // strncpy leaves the last byte of sun_path untouched, and the zeroed address keeps the path
    // terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    ::close(fd);
    ASSERT_TRUE(test_support::Exists(path));
}

TEST(Single_Instance, A_Second_Copy_Hands_Over_To_The_First) {
    test_support::Temp_Dir dir;
    int shown = 0;
    Single_Instance first(Socket_In(dir));
    ASSERT_TRUE(first.Listen([&] { ++shown; }));

    Single_Instance second(Socket_In(dir));
    EXPECT_TRUE(second.Hand_Over());
    // The callback has already run by the time Hand_Over returns true.
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(Single_Instance(Socket_In(dir)).Hand_Over());
    EXPECT_EQ(shown, 2);
}

TEST(Single_Instance, With_No_First_Copy_Nobody_Answers) {
    test_support::Temp_Dir dir;
    EXPECT_FALSE(Single_Instance(Socket_In(dir)).Hand_Over());

    // A first copy that ended took its name with it.
    {
        Single_Instance ended(Socket_In(dir));
        ASSERT_TRUE(ended.Listen([] {}));
    }
    EXPECT_FALSE(test_support::Exists(dir.File("markstow.socket")));
    EXPECT_FALSE(Single_Instance(Socket_In(dir)).Hand_Over());
}

TEST(Single_Instance, A_Live_First_Copy_Keeps_Its_Name) {
    test_support::Temp_Dir dir;
    int shown = 0;
    Single_Instance first(Socket_In(dir));
    ASSERT_TRUE(first.Listen([&] { ++shown; }));
    // Listen fails while a live copy holds the path and does not run the new copy's callback; the
    // first copy keeps answering.
    EXPECT_FALSE(Single_Instance(Socket_In(dir)).Listen([] { ADD_FAILURE() << "a second listener was asked"; }));
    EXPECT_TRUE(Single_Instance(Socket_In(dir)).Hand_Over());
    EXPECT_EQ(shown, 1);
}

TEST(Single_Instance, A_Socket_Left_By_A_Killed_Copy_Is_Replaced) {
    test_support::Temp_Dir dir;
    Leave_Stale_Socket(dir.File("markstow.socket"));
    // Connecting to a stale file fails, so Hand_Over reports no first copy, and the next Listen
    // takes the path over.
    EXPECT_FALSE(Single_Instance(Socket_In(dir)).Hand_Over());

    int shown = 0;
    Single_Instance first(Socket_In(dir));
    ASSERT_TRUE(first.Listen([&] { ++shown; }));
    EXPECT_TRUE(Single_Instance(Socket_In(dir)).Hand_Over());
    EXPECT_EQ(shown, 1);
}

TEST(Single_Instance, Only_Its_Own_User_Can_Connect) {
    test_support::Temp_Dir dir;
    Single_Instance first(Socket_In(dir));
    ASSERT_TRUE(first.Listen([] {}));
    struct stat status {};
    ASSERT_EQ(::stat(dir.File("markstow.socket").c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    // No read, write or execute bits are set for group or others, so only the owning user can
    // connect.
    EXPECT_EQ(status.st_mode & (S_IRWXG | S_IRWXO), 0u);
}

// Bytes that are no request cost the first copy nothing: the caller is cut off
// and the next copy is still answered.
TEST(Single_Instance, A_Caller_Sending_No_Request_Is_Cut_Off) {
    test_support::Temp_Dir dir;
    int shown = 0;
    Single_Instance first(Socket_In(dir));
    ASSERT_TRUE(first.Listen([&] { ++shown; }));

    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, dir.File("markstow.socket").c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const std::string noise(200, 'x');
    // MSG_NOSIGNAL turns a write to an already closed peer into an error instead of a SIGPIPE.
    ASSERT_EQ(::send(fd, noise.data(), noise.size(), MSG_NOSIGNAL), static_cast<ssize_t>(noise.size()));
    char byte = 0;
    ssize_t got = -1;
    QElapsedTimer waited;
    waited.start();
    // Polls for up to two seconds, pumping events so the listener can read the bytes; a
    // non-blocking recv returns 0 only once the first copy has closed its end, and -1 while it is
    // still open.
    while (waited.elapsed() < 2000) {
        QCoreApplication::processEvents();
        got = ::recv(fd, &byte, 1, MSG_DONTWAIT);
        if (got == 0) break;
    }
    ::close(fd);
    EXPECT_EQ(got, 0) << "the first copy kept a caller that sent no request";
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(Single_Instance(Socket_In(dir)).Hand_Over());
    EXPECT_EQ(shown, 1);
}

}  // namespace
