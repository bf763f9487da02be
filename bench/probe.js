// The probe both programs run once the page has loaded: one command, answered.
return await window.webkit.messageHandlers.nivra.postMessage(JSON.stringify({ cmd: 'innstillinger_les', args: {} }));
