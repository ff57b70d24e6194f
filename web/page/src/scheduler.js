// Runs the page's requests on the compiler's worker so that the page never
// waits on it and never shows an answer to a question no longer asked.
//
// Each request has a kind ('main' for the pattern's figures and texts,
// 'compare', 'export', ...). Only the newest request of a kind is kept: a
// newer one replaces a waiting one, which is dropped unsent. The worker gets
// one request at a time, so that nothing queues inside it where it could no
// longer be dropped.
//
// A request already running in the worker cannot be stopped from outside:
// WebAssembly does not yield, and the worker reads no message until the
// compilation returns. When a newer request of the same kind supersedes a
// running one that has already taken `restartAfterMs`, the worker is
// terminated and a fresh one started, which costs a few tens of
// milliseconds of loading; requests that finish sooner than that are left to
// finish, as restarting would cost more than waiting. The time counts from
// when the worker says it has begun the request ({id, begun: true}), so a
// worker still loading its core is never restarted, which would only start
// the loading again. So a megabyte pattern
// being compiled never delays the figures of the next keystroke by more than
// one restart.

export class Scheduler {
  // createWorker: () => Worker-like {postMessage, terminate, onmessage, onerror}
  // priority: kinds in the order waiting requests are sent.
  constructor({ createWorker, priority, restartAfterMs = 150, now = () => performance.now() }) {
    this.createWorker = createWorker;
    this.priority = priority;
    this.restartAfterMs = restartAfterMs;
    this.now = now;
    this.waiting = new Map(); // kind -> {message, resolve}
    this.running = null; // {id, kind, message, resolve, started: when the worker began it, or null}
    this.nextId = 1;
    this.restarts = 0;
    this.onBusy = () => {};
    this.startWorker();
  }

  startWorker() {
    this.worker = this.createWorker();
    this.worker.onmessage = (event) => this.finished(event.data);
    this.worker.onerror = (event) => {
      // A failure of the worker itself (not an answer carrying an error):
      // what was running gets the error, and the next request starts a
      // fresh worker. Never sooner: a worker that cannot load at all would
      // otherwise be restarted for ever.
      if (event && typeof event.preventDefault === 'function') event.preventDefault();
      const running = this.running;
      this.running = null;
      this.worker.terminate();
      this.worker = null;
      if (running) running.resolve({ failed: true, error: String(event?.message ?? 'The compiler stopped.') });
      this.pump();
    };
  }

  // Resolves with the worker's answer, or with {superseded: true} when a
  // newer request of the same kind took its place.
  request(kind, message) {
    return new Promise((resolve) => {
      const previous = this.waiting.get(kind);
      if (previous) previous.resolve({ superseded: true });
      this.waiting.set(kind, { message, resolve });
      const running = this.running;
      const ranFor = running?.started == null ? 0 : this.now() - running.started;
      if (running && running.kind === kind && ranFor >= this.restartAfterMs) {
        this.restart();
      }
      this.pump();
    });
  }

  // Drops a waiting request without sending it.
  cancel(kind) {
    const previous = this.waiting.get(kind);
    if (previous) previous.resolve({ superseded: true });
    this.waiting.delete(kind);
  }

  restart() {
    const running = this.running;
    this.running = null;
    this.worker.terminate();
    this.restarts += 1;
    this.startWorker();
    running.resolve({ superseded: true });
  }

  pump() {
    if (this.running) return;
    const kind = this.priority.find((k) => this.waiting.has(k)) ?? this.waiting.keys().next().value;
    if (kind === undefined) {
      this.onBusy(null);
      return;
    }
    const { message, resolve } = this.waiting.get(kind);
    this.waiting.delete(kind);
    if (!this.worker) this.startWorker();
    const id = this.nextId++;
    this.running = { id, kind, message, resolve, started: null };
    this.onBusy(kind);
    this.worker.postMessage({ id, kind, ...message });
  }

  finished(answer) {
    const running = this.running;
    if (!running || answer.id !== running.id) return; // from a terminated worker
    if (answer.begun) {
      running.started = this.now();
      return;
    }
    this.running = null;
    // A newer request of the same kind makes this answer stale.
    running.resolve(this.waiting.has(running.kind) ? { superseded: true } : answer);
    this.pump();
  }
}
