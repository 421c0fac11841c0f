#include "engine/media/gst/DecodingTaskPool.h"

#include "engine/media/gst/StreamingPriority.h"

namespace {

struct DecodingPool {
    GstTaskPool parent;
};

struct DecodingPoolClass {
    GstTaskPoolClass parent_class;
};

// One task on its thread.
struct Job {
    GstTaskPoolFunction function;
    gpointer data;
};

GType decoding_pool_get_type();
G_DEFINE_TYPE(DecodingPool, decoding_pool, GST_TYPE_TASK_POOL)

gpointer runJob(gpointer data)
{
    const Job job = *static_cast<Job *>(data);
    delete static_cast<Job *>(data);
    LowerOwnThreadPriority(DecodingThreadNice);
    job.function(job.data);
    return nullptr;
}

// The thread is let go at once, as GStreamer's own pool does (whose join,
// kept here, does nothing): a task is joined by waiting until its function
// has returned, and the function holds a reference to its task until then.
// Nothing is set up beforehand: threads come and go with their tasks.
gpointer push(GstTaskPool *, GstTaskPoolFunction function, gpointer data, GError **error)
{
    auto *job = new Job{function, data};
    GThread *thread = g_thread_try_new("decoding", runJob, job, error);
    if (thread)
        g_thread_unref(thread);
    else
        delete job;
    return nullptr;
}

void decoding_pool_class_init(DecodingPoolClass *klass)
{
    GST_TASK_POOL_CLASS(klass)->push = push;
}

void decoding_pool_init(DecodingPool *) {}

} // namespace

GstTaskPool *DecodingTaskPool()
{
    // Kept for the process's whole life: tasks of graphs still being torn
    // down at exit may join their threads through it.
    static GstTaskPool *const pool = [] {
        auto *made = static_cast<GstTaskPool *>(g_object_new(decoding_pool_get_type(), nullptr));
        gst_object_ref_sink(made);
        return made;
    }();
    return pool;
}
