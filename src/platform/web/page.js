// The page's side of the game, run before it starts: the browser's storage mounted at the
// folder of the stored settings, a runner script fetched when the address asks for one, and
// sound started by the first touch or click.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // The stored settings live in the browser's storage, loaded before the game reads them.
  var dataHome = '/data';
  var folder = dataHome + '/rubble';
  ENV['XDG_DATA_HOME'] = dataHome;
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  // Until they are loaded nothing is saved: a save would store the empty folder over them.
  var loaded = false;
  addRunDependency('storage');
  FS.syncfs(true, function (error) {
    if (error) console.error('rubble: the stored settings cannot be read: ' + error);
    loaded = true;
    removeRunDependency('storage');
  });

  // One save at a time; a save asked for during one follows it.
  var saving = false;
  var again = false;
  var stamp = 0;
  Module['rubbleSaveStorage'] = function () {
    if (!loaded) return;
    if (saving) {
      again = true;
      return;
    }
    saving = true;
    // The storage takes the files whose time has changed since it last took them, and the
    // page's clock may not have moved between two writes: each save dates every file of the
    // folder (a few small ones) anew, so that it takes them all.
    stamp = Math.max(Date.now(), stamp + 1);
    FS.readdir(folder).forEach(function (name) {
      var path = folder + '/' + name;
      if (name !== '.' && name !== '..' && FS.isFile(FS.stat(path).mode)) FS.utime(path, stamp, stamp);
    });
    FS.syncfs(false, function (error) {
      if (error) console.error('rubble: the stored settings cannot be saved: ' + error);
      saving = false;
      if (again) {
        again = false;
        Module['rubbleSaveStorage']();
      }
    });
  };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') Module['rubbleSaveStorage']();
  });
  window.addEventListener('pagehide', function () { Module['rubbleSaveStorage'](); });

  // ?script=URL, relative to the page: the runner plays that script, writing its lines to the
  // console. A script that cannot be fetched is an error line and the run's last line.
  var script = new URLSearchParams(window.location.search).get('script');
  if (script !== null) {
    // The canvas keeps the run's last frame once it has ended, for a picture of the page.
    if (typeof EGL !== 'undefined') EGL.contextAttributes.preserveDrawingBuffer = true;
    addRunDependency('script');
    var file = '/runner/script.txt';
    fetch(new URL(script, window.location.href)).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.text();
    }).then(function (text) {
      FS.mkdirTree('/runner');
      FS.writeFile(file, text);
      arguments_.push('--script', file);
      removeRunDependency('script');
    }).catch(function (error) {
      console.log(JSON.stringify({frame: 0, time: 0, error: 'cannot fetch the script ' + script + ': ' + error.message}));
      console.log(JSON.stringify({frame: 0, time: 0, quit: true}));
      // The game then finds no script, says so and ends.
      arguments_.push('--script', file);
      removeRunDependency('script');
    });
  }

  // Browsers start sound only after a gesture on the page.
  var resume = function () {
    var sdl = Module['SDL2'];
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  };
  ['pointerdown', 'touchend', 'keydown'].forEach(function (name) {
    document.addEventListener(name, resume, {capture: true});
  });
});
