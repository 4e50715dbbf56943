// What the thread sanitizer is not to report of Bullet's own code, built into the tests so that
// every run of them, however started, leaves it out.
//
// Bullet's task scheduler hands out work through plain flags that its threads poll in spin
// loops (the directives to look for work or sleep, the workers' status): unsynchronised reads
// by design, outside the steps' data. They are left out only where the scheduler's own functions
// touch them (the top frame of an access), so a race in what the scheduler runs is still
// reported. Its split-impulse solver counts its recoveries in a global it never reads, from
// every thread.

#if defined(__SANITIZE_THREAD__)

extern "C" const char* __tsan_default_suppressions() {
  return "race_top:WorkerThreadFunc\n"
         "race_top:threadFunction\n"
         "race_top:btTaskSchedulerDefault::parallelFor\n"
         "race_top:btTaskSchedulerDefault::parallelSum\n"
         "race_top:btTaskSchedulerDefault::sleepWorkerThreadsHint\n"
         "race_top:btThreadSupportPosix::runTask\n"
         "race:gNumSplitImpulseRecoveries\n";
}

#endif
