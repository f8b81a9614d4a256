// A real SMTP server (nodemailer's smtp-server) on a free loopback port, set up
// for one test case. Usage: node server.js LOGFILE [OPTIONS-JSON] [PORT]
// Prints "PORT n" once it listens. Each event goes to LOGFILE as one line of
// tab-separated fields, texts JSON-quoted:
//   connect ID | cmd ID "line" | auth ID METHOD "user" "password"
//   message ID "from" "to" "subject" "charset" "body" | close ID
// Options: authMethods (list, in offer order), authOptional, disabledCommands,
// ehloReply (a code: EHLO answered with it), greetingDelayMs, users (account
// to password; default report@example.com / secret), refuseRcpt (addresses
// refused with 550).
'use strict';
const fs = require('fs');
const { SMTPServer } = require('smtp-server');
const { SMTPConnection } = require('smtp-server/lib/smtp-connection.js');

const logFile = process.argv[2];
const options = JSON.parse(process.argv[3] || '{}');
const listenPort = Number(process.argv[4] || 0);
const q = (s) => JSON.stringify(String(s));
const log = (...fields) => fs.appendFileSync(logFile, fields.join('\t') + '\n');

if (options.ehloReply) {
    SMTPConnection.prototype.handler_EHLO = function (command, callback) {
        this.send(options.ehloReply, 'Error: command not implemented');
        callback();
    };
}

function decodeWords(text) {
    return text.replace(/=\?([^?]+)\?B\?([^?]*)\?=/gi,
        (_, charset, b64) => new TextDecoder(charset).decode(Buffer.from(b64, 'base64')));
}

function parseMessage(raw) {
    const split = raw.indexOf('\r\n\r\n');
    const head = raw.slice(0, split).toString('latin1').split('\r\n');
    const headers = {};
    for (const line of head) {
        const colon = line.indexOf(':');
        headers[line.slice(0, colon).toLowerCase()] = line.slice(colon + 1).trim();
    }
    const charset = (/charset=([^;\s]+)/i.exec(headers['content-type'] || '') || [])[1] || '';
    let body = raw.slice(split + 4);
    if (/base64/i.test(headers['content-transfer-encoding'] || ''))
        body = Buffer.from(body.toString('latin1'), 'base64');
    return {
        from: headers.from, to: headers.to, charset,
        subject: decodeWords(headers.subject || ''),
        body: new TextDecoder(charset || 'utf-8').decode(body),
    };
}

let next = 0;
const server = new SMTPServer({
    authMethods: options.authMethods || ['PLAIN', 'LOGIN'],
    authOptional: !!options.authOptional,
    disabledCommands: options.disabledCommands || [],
    allowInsecureAuth: true,
    hideSTARTTLS: true,
    logger: {
        debug(data, ...args) {
            if (data && data.tnx === 'command') {
                const line = args.slice(1).join(' ');
                log('cmd', data.cid, q(line === '/* secured */' ? '(auth data)' : line));
            }
        },
        trace() {}, info() {}, warn() {}, error() {}, fatal() {},
    },
    onConnect(session, callback) {
        session.tag = ++next;
        log('connect', session.id);
        setTimeout(callback, options.greetingDelayMs || 0);
    },
    onAuth(auth, session, callback) {
        log('auth', session.id, auth.method, q(auth.username), q(auth.password));
        const users = options.users || { 'report@example.com': 'secret' };
        if (Object.prototype.hasOwnProperty.call(users, auth.username) && users[auth.username] === auth.password)
            return callback(null, { user: auth.username });
        callback(new Error('Invalid username or password'));
    },
    onRcptTo(address, session, callback) {
        if ((options.refuseRcpt || []).includes(address.address))
            return callback(Object.assign(new Error('No such mailbox'), { responseCode: 550 }));
        callback();
    },
    onData(stream, session, callback) {
        const chunks = [];
        stream.on('data', (c) => chunks.push(c));
        stream.on('end', () => {
            const m = parseMessage(Buffer.concat(chunks));
            log('message', session.id, q(m.from), q(m.to), q(m.subject), q(m.charset), q(m.body));
            callback(null, 'queued');
        });
    },
    onClose(session) { log('close', session.id); },
});
server.listen(listenPort, '127.0.0.1', () => {
    process.stdout.write('PORT ' + server.server.address().port + '\n');
});
process.on('SIGTERM', () => server.close(() => process.exit(0)));
