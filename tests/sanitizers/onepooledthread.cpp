// Linked into every test of the ThreadSanitizer build only.
//
// The toolkit scales a large picture (the window's book, drawn at the screen's density) in
// slices on its own global thread pool, which it sizes by the number of processors. The pool's
// threads then keep the pool's lists of idle threads, and hand them from one thread to the next,
// under a QMutex inside libQt5Core: a futex that ThreadSanitizer cannot see in an uninstrumented
// toolkit. Two or more pooled threads growing one of those lists therefore show up as a race
// between the C library's allocations inside QListData, with no frame of ours on either side;
// whether it shows up depends on how many processors the machine has. No suppression can name
// it without also hiding a race in our own use of QList, whose allocations happen in the same
// toolkit functions. Keeping the toolkit's pool at one thread removes the unseen hand-over
// between pooled threads, and makes the result of this build the same on every machine; the
// pictures come out the same, only one slice at a time. Our own threads are not in that pool.

#include <QCoreApplication>
#include <QThreadPool>

static void keepToolkitPoolToOneThread()
{
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}
Q_COREAPP_STARTUP_FUNCTION(keepToolkitPoolToOneThread)
