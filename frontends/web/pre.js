// The page side of the browser front end, run inside each module (the demo, the
// gallery and the capture tool): the data files fetched from beside the page,
// the canvas, the keys, full screen, and the end of the program. Text from the
// program or the address reaches the page as textContent only.
var tubeCanvas = document.getElementById('screen');
var tubeContext = tubeCanvas.getContext('2d');
var tubeStatus = document.getElementById('status');
var tubeKeys = [];
var tubeCodes = new Set();
var tubeErrors = [];

Module.tubePresents = 0;
Module.tubeFirstPresent = -1;
Module.print = function (line) { console.log(line); };
Module.printErr = function (line) {
  tubeErrors.push(line);
  console.warn(line);
};

function tubeSay(text) { tubeStatus.textContent = text; }

// The data files, fetched from beside the page before the program starts (the
// page may have started the fetches already, while this script was loading); a
// file that cannot be had is missing, and the program goes on without it as it
// does natively.
function tubeFetch(name) {
  return fetch(name).then(function (response) {
    if (!response.ok) throw new Error('HTTP ' + response.status);
    return response.arrayBuffer();
  });
}
Module.tubeFiles = {};
Module.preRun = [function () {
  var started = Module.tubeFetches || {};
  (Module.tubeData || []).forEach(function (name) {
    addRunDependency(name);
    (started[name] || tubeFetch(name)).then(function (bytes) {
      Module.tubeFiles[name] = new Uint8Array(bytes);
    }).catch(function (error) {
      console.warn('cannot fetch ' + name + ': ' + error.message);
    }).finally(function () {
      removeRunDependency(name);
    });
  });
}];

function tubeDraw(rgba, width, height) {
  if (tubeCanvas.width !== width || tubeCanvas.height !== height) {
    tubeCanvas.width = width;
    tubeCanvas.height = height;
  }
  tubeContext.putImageData(new ImageData(rgba, width, height), 0, 0);
}

Module.tubeShow = function (rgba, width, height) {
  if (width === 0) {
    tubeContext.fillStyle = '#000';
    tubeContext.fillRect(0, 0, tubeCanvas.width, tubeCanvas.height);
  } else {
    tubeDraw(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
  }
  if (Module.tubeFirstPresent < 0) Module.tubeFirstPresent = performance.now();
  ++Module.tubePresents;
};

function tubeFullScreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else if (document.documentElement.requestFullscreen) {
    document.documentElement.requestFullscreen().catch(function () {});
  }
}

function tubeKeyDown(event) {
  // Shortcuts with Ctrl or Meta stay with the browser.
  if (event.ctrlKey || event.metaKey) return;
  if (event.altKey) {
    if (event.code === 'Enter' || event.code === 'NumpadEnter') {
      event.preventDefault();
      if (!event.repeat) tubeFullScreen();
    }
    return;
  }
  var character = event.key.length === 1 ? event.key.charCodeAt(0) : 0;
  if (tubeCodes.has(event.code) || (character >= 32 && character <= 126)) {
    // Tab must not move the focus, F1 must not open the browser's help.
    event.preventDefault();
    tubeKeys.push([event.code, character]);
  }
}

// Leaving the page closes it as closing the window does: the program ends after
// its frame, whatever keys are waiting.
Module.tubeClose = function () { tubeKeys.push(['', -2]); };

Module.tubeOpen = function (title, codes) {
  document.title = title;
  codes.split(' ').forEach(function (code) { if (code) tubeCodes.add(code); });
  tubeCanvas.tabIndex = 0;
  tubeCanvas.focus();
  tubeCanvas.addEventListener('click', function () { tubeCanvas.focus(); });
  tubeCanvas.addEventListener('dblclick', tubeFullScreen);
  document.addEventListener('keydown', tubeKeyDown);
  window.addEventListener('pagehide', Module.tubeClose);
};

// The next key as its code and character (-1: none; -2: the page is closing).
Module.tubeNextKey = function (code, size) {
  var key = tubeKeys.shift();
  if (!key) return -1;
  stringToUTF8(key[0], code, size);
  return key[1];
};

Module.tubeClosed = function () {
  document.removeEventListener('keydown', tubeKeyDown);
  window.removeEventListener('pagehide', Module.tubeClose);
  tubeKeys = [];
  document.title += ' (ended)';
  tubeSay('The program has ended. Reload the page to start it again.');
};

// Capture mode: the capture tool wrote the raw frame; the page shows it through
// its DAC values as the adapter would, and hands the bytes to whoever asks.
Module.onExit = function (code) {
  if (!Module.tubeCapture) return;
  if (code !== 0) {
    tubeSay(tubeErrors.length ? tubeErrors[0] : 'tube-capture: exit code ' + code);
    document.title += ' error';
    return;
  }
  var raw = FS.readFile('/frame.raw');
  var rgba = new Uint8ClampedArray(320 * 200 * 4);
  for (var i = 0; i < 320 * 200; ++i) {
    for (var c = 0; c < 3; ++c) {
      var v = raw[64000 + raw[i] * 3 + c];
      rgba[i * 4 + c] = (v << 2) | (v >> 4);
    }
    rgba[i * 4 + 3] = 255;
  }
  tubeDraw(rgba, 320, 200);
  window.tubeRaw = function () { return raw.slice(); };
  document.title += ' done';
};
