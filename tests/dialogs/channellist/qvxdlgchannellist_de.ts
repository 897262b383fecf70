<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>QVX_DlgChannelList</name>
    <message><source>Channels</source><translation>Kanäle</translation></message>
    <message><source>Range</source><translation>Bereich</translation></message>
    <message><source>Analog Input</source><translation>Analogeingänge</translation></message>
    <message><source>Combine signals to bus</source><translation>Signale zu Bus zusammenfassen</translation></message>
    <message><source>Keep in loop</source><translation>In der Schleife halten</translation></message>
    <message><source>Export QVX</source><translation>QVX exportieren</translation></message>
    <message><source>Demo Waveform</source><translation>Demo-Signalform</translation></message>
    <message><source>Calculation</source><translation>Berechnung</translation></message>
</context>
</TS>
